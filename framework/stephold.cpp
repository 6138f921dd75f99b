// The state held aside around a long step (see stephold.h).
#include "framework/stephold.h"

#include "framework/bigblock.h"   // bigfree
#include "framework/jobstate.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

struct HeldStep {
    _symm symm[2];
    _bc bc;
    _hkllist form[2];
    _atrec* inat1;
    _atrec* inat2;
    _ucat* uc;
    _ucat* nc;
    int noldcell;
};

namespace {

// The block of the last hold that ended, kept for the next: a hold is a quarter megabyte, which
// the allocator would map afresh (and the system fault in and clear) for each small import.
// A hold made while another is open (a step within a step) takes a block of its own. Freed at
// exit.
std::unique_ptr<HeldStep> spare;

HeldStep* takeblock()
{
    if (spare) return spare.release();
    return new (std::nothrow) HeldStep;
}

void giveback(HeldStep* h)
{
    if (!spare) spare.reset(h);
    else delete h;
}

// The records of a reflection list that live in place and are listed (bc.nrefl counts them):
// the rest, and the whole in-place part of a list that moved to the heap, is read by nobody, so
// only these are copied, not the 200 KB of both lists' room.
size_t listedinplace(const _hkllist& l, int count)
{
    if (l.ext || count <= 0) return 0;
    return static_cast<size_t>(count < MAXREFL ? count : MAXREFL);
}

void copylist(_hkllist& to, const _hkllist& from, int count)
{
    memcpy(to.base, from.base, listedinplace(from, count) * sizeof(_hklrec));
    to.ext = from.ext;
    to.extcap = from.extcap;
}

}  // namespace

StepHold::StepHold(int arrays) : arrays_(arrays)
{
    HeldStep* h = takeblock();
    if (!h) return;
    memcpy(h->symm, symm, sizeof symm);
    memcpy(&h->bc, &bc, sizeof bc);
    for (int k = 0; k < 2; ++k) copylist(h->form[k], form[k], bc.nrefl[k]);
    h->noldcell = noldcell;
    h->inat1 = inat[1];
    h->inat2 = inat[2];
    h->uc = uc;
    h->nc = nc;
    if (arrays_ & NEWATOMS) {
        inat[1] = nullptr;
        bc.newcap = 0;
        bc.newcnt = 0;
    }
    if (arrays_ & WORK) {
        inat[2] = nullptr;
        uc = nullptr;
        nc = nullptr;
        bc.uccap = 0;
        bc.uccnt = 0;
        bc.nccap = 0;
        bc.nccnt = 0;
    }
    for (int k = 0; k < 2; ++k)
        if (arrays_ & (REFLECTIONS0 << k)) {
            form[k].ext = nullptr;
            form[k].extcap = 0;
        }
    held_ = h;
}

StepHold::~StepHold()
{
    if (!held_) return;
    if (arrays_ & NEWATOMS) bigfree(held_->inat1);
    if (arrays_ & WORK) {
        bigfree(held_->inat2);
        bigfree(held_->uc);
        bigfree(held_->nc);
    }
    for (int k = 0; k < 2; ++k)
        if (arrays_ & (REFLECTIONS0 << k)) free(held_->form[k].ext);
    giveback(held_);
}

void StepHold::restore()
{
    if (!held_) return;
    HeldStep* h = held_;
    held_ = nullptr;
    if (arrays_ & NEWATOMS) {
        bigfree(inat[1]);
        inat[1] = h->inat1;
    }
    if (arrays_ & WORK) {
        bigfree(inat[2]);
        bigfree(uc);
        bigfree(nc);
        inat[2] = h->inat2;
        uc = h->uc;
        nc = h->nc;
    }
    // A list the step did not make anew is the one held: only the header's copy goes back.
    for (int k = 0; k < 2; ++k) {
        if (arrays_ & (REFLECTIONS0 << k)) {
            free(form[k].ext);
        } else {
            h->form[k].ext = form[k].ext;
            h->form[k].extcap = form[k].extcap;
        }
    }
    memcpy(symm, h->symm, sizeof symm);
    for (int k = 0; k < 2; ++k) copylist(form[k], h->form[k], h->bc.nrefl[k]);
    noldcell = h->noldcell;
    restorejobstate(h->bc);
    giveback(h);
}
