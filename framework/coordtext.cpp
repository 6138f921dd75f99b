// Coordinate texts kept from one listing for the next listing of the same positions.
#include "framework/coordtext.h"

#include "framework/bigblock.h"

#include <cmath>
#include <cstdlib>

namespace {

const char BLANKS[] = "                ";   // sixteen, as many as the blanks of a kept format

} // namespace

CoordTexts::~CoordTexts() { bigfree(entries_); }

bool CoordTexts::reset(long n, const NumFormat& fmt)
{
    n_ = 0;
    // Texts are kept only for the formats the quick formatting writes, at a width that leaves
    // room for three of them.
    if (!fmt.plain() || fmt.blanks() > 16 || fmt.width() > 16 || fmt.precision() > 9 || n <= 0) return false;
    if (n > cap_) {
        bigfree(entries_);
        entries_ = static_cast<Entry*>(bigmalloc(sizeof(Entry) * static_cast<size_t>(n)));
        cap_ = entries_ ? n : 0;
        round_ = 0;
        if (!entries_) return false;
    }
    // A fresh block (or a round count come round again) holds no entry of any round.
    if (round_ == 0 || round_ == UINT32_MAX) {
        memset(static_cast<void*>(entries_), 0, sizeof(Entry) * static_cast<size_t>(cap_));
        round_ = 0;
    }
    ++round_;
    width_ = fmt.width();
    prec_ = fmt.precision();
    n_ = n;
    return true;
}

const CoordTexts::Entry* CoordTexts::find(long i, const uint64_t* bits, const NumFormat& fmt) const
{
    if (i < 0 || i >= n_ || !fmt.plain() || fmt.width() != width_ || fmt.precision() != prec_ || fmt.blanks() > 16)
        return nullptr;
    const Entry& e = entries_[i];
    const bool known = e.round == round_ && e.bits[0] == bits[0] && e.bits[1] == bits[1] && e.bits[2] == bits[2];
    return known ? &e : nullptr;
}

void CoordTexts::put(ListBlock& out, long i, const double* xyz, const NumFormat& fmt) const
{
    uint64_t bits[3];
    memcpy(bits, xyz, sizeof bits);
    if (const Entry* e = find(i, bits, fmt)) return copy(out, *e, static_cast<size_t>(fmt.blanks()));
    for (int j = 0; j < 3; ++j) fmt.put(out, xyz[j]);
}

void CoordTexts::putkeep(ListBlock& out, long i, const double* xyz, const NumFormat& fmt)
{
    uint64_t bits[3];
    memcpy(bits, xyz, sizeof bits);
    if (const Entry* e = find(i, bits, fmt)) return copy(out, *e, static_cast<size_t>(fmt.blanks()));
    bool quick = i >= 0 && i < n_ && fmt.plain() && fmt.width() == width_ && fmt.precision() == prec_ && fmt.blanks() <= 16;
    for (int j = 0; j < 3 && quick; ++j) quick = fabs(xyz[j]) < 1e9;   // false for NaN too
    if (!quick) {
        for (int j = 0; j < 3; ++j) fmt.put(out, xyz[j]);
        return;
    }
    // Formatted straight into the block, each number after its blanks, then copied from there.
    const size_t b = static_cast<size_t>(fmt.blanks());
    char* const start = out.room(3 * (16 + static_cast<size_t>(width_) + FIXEDROOM));
    int len[3];
    out.p_ = FIXEDTEXT3[prec_](start, xyz, width_, b, len);
    const char* const at[3] = {start + b, start + 2 * b + len[0], start + 3 * b + len[0] + len[1]};
    // Kept only where the three texts fit the entry and none is empty, so that each 32-character
    // copy below starts at most 32 characters in and stays within the entry.
    if (len[0] < 1 || len[1] < 1 || len[2] < 1 || len[0] + len[1] + len[2] > static_cast<int>(sizeof(Entry::text)))
        return;
    // Whole fixed-size copies again: a text starts at most 32 characters into the entry, and
    // what runs past it is written over below.
    Entry& e = entries_[i];
    memcpy(e.text, at[0], 32);
    memcpy(e.text + len[0], at[1], 32);
    memcpy(e.text + len[0] + len[1], at[2], 32);
    for (int j = 0; j < 3; ++j) {
        e.bits[j] = bits[j];
        e.len[j] = static_cast<uint8_t>(len[j]);
    }
    e.round = round_;
}

void CoordTexts::copy(ListBlock& out, const Entry& e, size_t blanks)
{
    // Whole fixed-size copies, the block's pointer moved by the characters they hold.
    char* p = out.room(3 * PIECE);
    if (blanks == 0) {
        memcpy(p, e.text, sizeof e.text);
        out.p_ = p + e.len[0] + e.len[1] + e.len[2];
        return;
    }
    // Each number after its blanks.
    const char* t = e.text;
    for (int j = 0; j < 3; ++j) {
        memcpy(p, BLANKS, 16);
        p += blanks;
        memcpy(p, t, 32);
        p += e.len[j];
        t += e.len[j];
    }
    out.p_ = p;
}
