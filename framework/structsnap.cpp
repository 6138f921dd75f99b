// The structure held aside around a command that may fail (see structsnap.h).
#include "framework/structsnap.h"

#include "framework/bigblock.h"   // bigfree
#include "framework/jobstate.h"
#include "framework/modelutil.h"  // deleteinp, freestructarrays, resetsymmetry
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"

#include <cstdlib>
#include <cstring>
#include <new>

// The records are copied (a fixed size, whatever the structure); the arrays only change hands.
struct HeldStructure {
    _symm symm[2];
    _bc bc;
    _hkllist form[2];
    _atrec* inat[3];
    _ucat* uc;
    _ucat* nc;
    int noldcell;
};

namespace {

// Frees the arrays and the grown reflection lists of the globals.
void freeglobals()
{
    freestructarrays();
    for (auto& f : form) {
        free(f.ext);
        f.ext = nullptr;
        f.extcap = 0;
    }
}

}  // namespace

void clearstructurejob(_bc& job)
{
    memset(job.xmat, 0, sizeof job.xmat);
    memset(job.trns, 0, sizeof job.trns);
    memset(job.trnx, 0, sizeof job.trnx);
    memset(job.carttxt, 0, sizeof job.carttxt);
    job.intfkind = 0;
    job.intfu = 0;
    // The symmetry chosen for this structure's transformed cell is this structure's: the next
    // one starts from its given group (the finder's tolerance and the decimals are the
    // user's settings and stay).
    job.newsym = 0;
}

void clearstructure()
{
    freeglobals();
    deleteinp();
    bc.nrefl[0] = 0;
    bc.nrefl[1] = 0;
    clearstructurejob(bc);
}

StructureSnapshot::~StructureSnapshot() { restore(); }

bool StructureSnapshot::take()
{
    if (held_) return false;
    HeldStructure* h = new (std::nothrow) HeldStructure;
    if (!h) return false;
    memcpy(h->symm, symm, sizeof symm);
    memcpy(&h->bc, &bc, sizeof bc);
    memcpy(h->form, form, sizeof form);
    for (int i = 0; i < 3; ++i) h->inat[i] = inat[i];
    h->uc = uc;
    h->nc = nc;
    h->noldcell = noldcell;

    // The globals as deleteinp leaves them, without freeing what is now held: the arrays are
    // let go first, so deleteinp has nothing left to free.
    for (auto& a : inat) a = nullptr;
    uc = nullptr;
    nc = nullptr;
    deleteinp();
    // The reflections belong to the structure held, not to the one built next.
    for (auto& f : form) {
        f.ext = nullptr;
        f.extcap = 0;
    }
    bc.nrefl[0] = 0;
    bc.nrefl[1] = 0;
    clearstructurejob(bc);
    held_ = h;
    return true;
}

void StructureSnapshot::restore()
{
    if (!held_) return;
    HeldStructure* h = held_;
    held_ = nullptr;
    freeglobals();
    // The structure given up (a failed import's) leaves its symmetry's answers behind it.
    resetsymmetry();
    memcpy(symm, h->symm, sizeof symm);
    memcpy(form, h->form, sizeof form);
    for (int i = 0; i < 3; ++i) inat[i] = h->inat[i];
    uc = h->uc;
    nc = h->nc;
    noldcell = h->noldcell;
    restorejobstate(h->bc);
    delete h;
}

void StructureSnapshot::release()
{
    if (!held_) return;
    HeldStructure* h = held_;
    held_ = nullptr;
    for (_atrec* a : h->inat) bigfree(a);
    bigfree(h->uc);
    bigfree(h->nc);
    for (const _hkllist& f : h->form) free(f.ext);
    delete h;
}
