// The Input Atom Data dialog's work on the input sites.
#include "structure/atomedit.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // malgen
#include "framework/textutil.h"    // toomany
#include "framework/ui.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const double CHANGETOL = 5e-6;   // smaller differences are the "%g" round trip of a field

_atrec* shown(const _atomedit& e)
{
    if (!inat[0] || e.index < 0 || e.index >= bc.inatcnt) return nullptr;
    return &inat[0][e.index];
}

// Keeps e.stored one flag per site from e.firstnew to the end of the array.
void syncstored(_atomedit& e)
{
    const int n = bc.inatcnt - e.firstnew;
    e.stored.resize(n > 0 ? static_cast<size_t>(n) : 0, 0);
}

void markstored(_atomedit& e)
{
    syncstored(e);
    if (e.index >= e.firstnew && e.index < bc.inatcnt) e.stored[static_cast<size_t>(e.index - e.firstnew)] = 1;
}

// Drops the shown site when it is the appended last one (an appended site never stored).
void dropshown(_atomedit& e)
{
    if (e.index != bc.inatcnt - 1 || e.index < e.firstnew) return;
    memset(&inat[0][e.index], 0, sizeof(_atrec));
    --bc.inatcnt;
    syncstored(e);
}

// Removes the sites appended in this run that were never stored, closing the gaps; an
// occupant that names its site by index follows the site to its new place.
void dropunstored(_atomedit& e)
{
    syncstored(e);
    if (!inat[0]) return;
    int w = e.firstnew;
    int shownat = -1;
    for (int r = e.firstnew; r < bc.inatcnt; ++r) {
        if (r == e.index) shownat = w;
        if (!e.stored[static_cast<size_t>(r - e.firstnew)]) continue;
        if (w != r) {
            inat[0][w] = inat[0][r];
            for (int k = 0; k < MAXSUB; ++k)
                if (inat[0][w].sub[k].iorig == r) inat[0][w].sub[k].iorig = w;
        }
        ++w;
    }
    for (int r = w; r < bc.inatcnt; ++r) memset(&inat[0][r], 0, sizeof(_atrec));
    bc.inatcnt = w;
    if (shownat >= 0) e.index = shownat;
    if (e.index > bc.inatcnt - 1) e.index = bc.inatcnt - 1;
    if (e.index < 0) e.index = 0;
    bc.isel = e.index;
    syncstored(e);
    for (char& s : e.stored) s = 1;
}

int clampsub(int nsub) { return nsub < 0 ? 0 : (nsub > MAXSUB ? MAXSUB : nsub); }

}  // namespace

void copyutf8(char* dst, size_t size, const char* src)
{
    if (!dst || size == 0) return;
    size_t n = copystr(dst, size, src);
    // Walk back over continuation bytes to the lead byte of the last character and drop that
    // character when its sequence was cut.
    size_t lead = n;
    while (lead > 0 && (static_cast<unsigned char>(dst[lead - 1]) & 0xC0) == 0x80) --lead;
    if (lead == 0) return;
    const unsigned char c = static_cast<unsigned char>(dst[lead - 1]);
    size_t want = 1;
    if ((c & 0xE0) == 0xC0) want = 2;
    else if ((c & 0xF0) == 0xE0) want = 3;
    else if ((c & 0xF8) == 0xF0) want = 4;
    if (c >= 0xC0 && n - (lead - 1) < want) dst[lead - 1] = '\0';
}

bool itfisotropic(int itf) { return itf == 6 || itf == 7 || itf == 10; }

void atomopen(_atomedit& e, int atom, int isnew)
{
    e = _atomedit();
    e.index = atom;
    e.newcount = isnew;
    e.unsaved = isnew != 0;
    // The caller's new site is the first one this run appends; nothing before it is ours.
    e.firstnew = isnew ? atom : bc.inatcnt;
    if (e.firstnew < 0) e.firstnew = 0;
    syncstored(e);
    for (size_t i = 1; i < e.stored.size(); ++i) e.stored[i] = 1;
    atomtodialog(e);
}

void atomtodialog(_atomedit& e)
{
    _atomfields& f = e.f;
    f = _atomfields{};
    const _atrec* a = shown(e);
    if (!a) return;
    copyutf8(f.label, a->label);
    f.itype = a->itype;
    for (int i = 0; i < 3; ++i) f.xyz[i] = a->xyz[i];
    for (int i = 0; i < 6; ++i) f.tf[i] = a->taniso[i];
    f.itf = a->itf;
    if (itfisotropic(a->itf)) f.tf[0] = a->tiso;
    f.hasvec = a->ivec != 0;
    if (f.hasvec) {
        f.veclen = a->veclen;
        for (int i = 0; i < 3; ++i) f.vec[i] = a->vec[i];
    }
}

bool atomfromdialog(_atomedit& e)
{
    _atrec* a = shown(e);
    if (!a) return false;
    const _atomfields& f = e.f;
    copyutf8(a->label, f.label);
    for (int i = 0; i < 3; ++i) a->xyz[i] = f.xyz[i];
    for (int i = 0; i < 6; ++i) a->taniso[i] = f.tf[i];
    a->itf = f.itf;
    a->itype = f.itype;
    if (a->nsub < 1) {
        _subat& s = a->sub[0];
        memset(&s, 0, sizeof s);
        s.sof = 1.0;
        s.iorig = e.index;
        copystr(s.elem, "*");
        a->nsub = 1;
    }
    a->sub[0].itype = a->itype;
    copyutf8(a->sub[0].label, a->label);
    if (itfisotropic(f.itf)) a->tiso = f.tf[0];
    if (f.hasvec) {
        a->veclen = f.veclen;
        for (int i = 0; i < 3; ++i) a->vec[i] = f.vec[i];
        a->ivec = 1;
    } else {
        a->ivec = 0;
    }
    markstored(e);
    e.wrote = true;
    return true;
}

bool atomwaschange(const _atomedit& e)
{
    const _atrec* a = shown(e);
    if (!a) return false;
    const _atomfields& f = e.f;
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(f.xyz[i] - a->xyz[i]) <= CHANGETOL)) return true;
    for (int i = 0; i < 6; ++i) {
        // The first field of an isotropic form shows the isotropic value.
        const double was = i == 0 && itfisotropic(a->itf) ? a->tiso : a->taniso[i];
        if (!(std::fabs(f.tf[i] - was) <= CHANGETOL)) return true;
    }
    if (f.itype != a->itype || f.itf != a->itf) return true;
    char label[sizeof a->label];
    copyutf8(label, a->label);
    return strcmp(f.label, label) != 0;
}

const char* atomnextlabel(const _atomedit& e) { return e.index < bc.inatcnt - 1 ? "Next" : "New"; }

std::string atomheading(const _atomedit& e)
{
    char text[64];
    snprintf(text, sizeof text, "%s input atom (site) no. %d", e.newcount ? "Add" : "Revise", e.index + 1);
    return text;
}

std::string occupantrow(const _subat& s, int k)
{
    char row[160];
    snprintf(row, sizeof row, "%5d %5d %-6.7s  %-2.7s    %4.1f  %6.3f    %2d", k, s.iorig, s.label, s.elem, s.charge,
             s.sof, s.iscat);
    return row;
}

bool atomnext(_atomedit& e)
{
    if (!shown(e)) return false;
    if (e.index >= bc.inatcnt - 1) {
        if (bc.inatcnt + 1 >= bc.inatcap) {
            // Doubling keeps a long session of Next presses linear.
            const long want = bc.inatcap < 10 ? 20 : 2L * bc.inatcap;
            _atrec* grown = static_cast<_atrec*>(malgen(inat[0], sizeof(_atrec), bc.inatcap, want));
            if (!grown) {
                ui().message("New allocation for input atoms failed", "Message");
                return false;
            }
            inat[0] = grown;
        }
        _atrec& n = inat[0][bc.inatcnt];
        memset(&n, 0, sizeof n);
        n.itf = -1;
        ++bc.inatcnt;
        ++e.newcount;
        syncstored(e);
    }
    if (atomwaschange(e) || e.unsaved) {
        if (ui().ask("Save changes to current atom ?", "", UI_BTN_YES_NO) == UI_YES) atomfromdialog(e);
        e.unsaved = false;
    }
    ++e.index;
    bc.isel = e.index;
    if (e.newcount) e.unsaved = true;
    atomtodialog(e);
    return true;
}

bool atomlast(_atomedit& e)
{
    if (e.index <= 0 || !shown(e)) return false;
    if (!atomwaschange(e) && !e.unsaved) {
        if (e.newcount) dropshown(e);
    } else {
        if (ui().ask("Save changes to current atom ?", "", UI_BTN_YES_NO) == UI_YES) atomfromdialog(e);
        else if (e.newcount) dropshown(e);
        e.unsaved = false;
    }
    --e.index;
    bc.isel = e.index;
    e.newcount = 0;
    atomtodialog(e);
    return true;
}

bool atomblank(const _atomfields& f)
{
    for (size_t i = 0; i < sizeof f.label && f.label[i]; ++i)
        if (!isspace(static_cast<unsigned char>(f.label[i]))) return false;
    return f.itype == 0;
}

const char* const ATOMBLANKQ = "The atom has no label and type 0 - store it as it is?";

bool atomokagreed(const _atomedit& e)
{
    if (!atomblank(e.f)) return true;
    // No is the default: Enter does not store a site that describes no atom.
    return ui().ask(ATOMBLANKQ, "Input Atom Data", UI_BTN_YES_NO_DEFNO) == UI_YES;
}

void atomok(_atomedit& e)
{
    atomfromdialog(e);
    dropunstored(e);
}

void atomcancel(_atomedit& e)
{
    dropunstored(e);
    e.newcount = 0;
}

int occupantadd(_atomedit& e)
{
    _atrec* a = shown(e);
    if (!a) return -1;
    if (a->nsub >= MAXSUB) {
        toomany(MAXSUB, "site occupants");
        return -1;
    }
    if (a->nsub < 0) a->nsub = 0;
    const int k = a->nsub++;
    // The first occupant carries the site's label and type: start it from what is typed.
    if (k == 0) {
        copyutf8(a->sub[0].label, e.f.label);
        a->sub[0].itype = e.f.itype;
    }
    return k;
}

void occupantadded(_atomedit& e, int occupant, bool ok)
{
    _atrec* a = shown(e);
    if (!a) return;
    if (!ok) {
        if (a->nsub > 0 && occupant == a->nsub - 1) --a->nsub;
        return;
    }
    e.wrote = true;
    occupantedited(e, occupant, true);
}

void occupantedited(_atomedit& e, int occupant, bool ok)
{
    const _atrec* a = shown(e);
    if (!a || !ok) return;
    e.wrote = true;
    if (occupant != 0) return;
    copyutf8(e.f.label, a->label);
    e.f.itype = a->itype;
}

bool occupantdelete(_atomedit& e, int row)
{
    _atrec* a = shown(e);
    if (!a) return false;
    const int n = clampsub(a->nsub);
    if (row < 0 || row >= n) return false;
    e.delrow = row;
    char q[64];
    snprintf(q, sizeof q, "Delete site occupant number %d ?", row + 1);
    if (ui().ask(q, "", UI_BTN_YES_NO) != UI_YES) return false;
    e.wrote = true;
    for (int k = row; k + 1 < n; ++k) a->sub[k] = a->sub[k + 1];
    memset(&a->sub[n - 1], 0, sizeof(_subat));
    a->nsub = n - 1;
    // A new first occupant gives the site its label and type, and the edit copies follow.
    if (row == 0 && a->nsub > 0) {
        a->itype = a->sub[0].itype;
        copyutf8(a->label, a->sub[0].label);
        copyutf8(e.f.label, a->label);
        e.f.itype = a->itype;
    }
    return true;
}
