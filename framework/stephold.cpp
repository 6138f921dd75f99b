// The state held aside around a long step (see stephold.h).
#include "framework/stephold.h"

#include "framework/bigblock.h"   // bigfree
#include "framework/jobstate.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"

#include <cstdlib>
#include <cstring>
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

StepHold::StepHold(int arrays) : arrays_(arrays)
{
    HeldStep* h = new (std::nothrow) HeldStep;
    if (!h) return;
    memcpy(h->symm, symm, sizeof symm);
    memcpy(&h->bc, &bc, sizeof bc);
    memcpy(h->form, form, sizeof form);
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
    delete held_;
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
    memcpy(form, h->form, sizeof form);
    noldcell = h->noldcell;
    restorejobstate(h->bc);
    delete h;
}
