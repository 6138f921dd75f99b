// The text of a CIF import file and its lines.
#include "files/ciflines.h"

#include "files/importback.h"   // IMPMAXLINE, impatline, impfail, limpfile
#include "framework/bigblock.h"   // bigmalloc

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using std::string_view;

bool CifLineSource::next(CifLine& l)
{
    l.field = false;
    l.fieldvalue.clear();
    if (haverest_) {
        haverest_ = false;
        l.text = rest_;
        return true;
    }
    if (!readline(l.text)) return false;
    ++line_;
    if (l.text.empty() || l.text[0] != ';') return true;
    l.field = true;
    l.fieldvalue.assign(l.text.substr(1));
    string_view raw;
    while (readline(raw)) {
        ++line_;
        if (!raw.empty() && raw[0] == ';') {
            // Whatever follows the closing semicolon is read as a line of its own.
            if (raw.size() > 1) {
                rest_ = raw.substr(1);
                haverest_ = true;
            }
            break;
        }
        l.fieldvalue += "\n";
        l.fieldvalue.append(raw);
    }
    return true;
}

size_t CifLineSource::nextof(char c, size_t& at, bool& known) const
{
    if (!known || (at != string_view::npos && at < pos_)) {
        const void* q = memchr(text_.data() + pos_, c, text_.size() - pos_);
        at = q ? static_cast<size_t>(static_cast<const char*>(q) - text_.data()) : string_view::npos;
        known = true;
    }
    return at;
}

bool CifLineSource::readline(string_view& out)
{
    out = string_view();
    const size_t n = text_.size();
    if (pos_ >= n) return false;
    const size_t e = std::min(nextof('\n', lf_, lfknown_), nextof('\r', cr_, crknown_));
    const size_t end = e == string_view::npos ? n : e;
    if (end - pos_ > IMPMAXLINE) {
        // No structure file has such a line; an endless one would fill the memory.
        pos_ += IMPMAXLINE + 1;
        impatline(0);
        if (limpfile) fseek(limpfile, static_cast<long>(pos_), SEEK_SET);
        char msg[128];
        snprintf(msg, sizeof msg, "a line of the import file is longer than %d characters",
                 static_cast<int>(IMPMAXLINE));
        impfail(msg);
        return false;
    }
    out = string_view(text_.data() + pos_, end - pos_);
    if (end == n) {
        pos_ = n;
        return !out.empty();
    }
    const char c = text_[end];
    pos_ = end + 1;
    if (pos_ < n && text_[pos_] == (c == '\n' ? '\r' : '\n')) ++pos_;
    return true;
}

CifFileText::~CifFileText() { free(data_); }

void CifFileText::release()
{
    free(data_);
    data_ = nullptr;
    size_ = cap_ = 0;
}

void CifFileText::read(FILE* f)
{
    size_ = 0;
    if (!f) return;
    struct stat st {};
    size_t want = fstat(fileno(f), &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    rewind(f);
    for (;;) {
        // One byte more than the file is asked for, so that a file that grew is seen.
        if (size_ == cap_ && !grow(std::max(want + 1, cap_ * 2 + 65536))) return;
        const size_t ask = cap_ - size_;
        const size_t got = fread(data_ + size_, 1, ask, f);
        size_ += got;
        if (got < ask) return;   // the end of the file, or a read error
    }
}

bool CifFileText::grow(size_t cap)
{
    char* p = static_cast<char*>(bigmalloc(cap));
    if (!p) return false;
    if (size_) memcpy(p, data_, size_);
    free(data_);
    data_ = p;
    cap_ = cap;
    return true;
}
