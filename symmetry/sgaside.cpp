/*
 * Copies the error slot, the error buffer's text and the current record's lattice fields at
 * construction and writes them back at destruction; the text is copied too because the saved
 * pointer may point into that buffer.
 */
#include "symmetry/sgaside.h"

#include "framework/jobstate.h"
#include "symmetry/crystalrec.h"

#include <cstring>

static_assert(sizeof(_symm::latlet) == 4, "the kept lattice letter is the record's whole field");

SgErrorSetAside::SgErrorSetAside()
    : rec_(bc.irec == 0 || bc.irec == 1 ? &symm[bc.irec] : nullptr), before_(SgError)
{
    memcpy(saved_, SgErrorBuffer, sizeof saved_);
    SgError = nullptr;
    if (rec_) {
        memcpy(latlet_, rec_->latlet, sizeof latlet_);
        latcode_ = rec_->latcode;
    }
}

SgErrorSetAside::~SgErrorSetAside()
{
    if (rec_) {
        memcpy(rec_->latlet, latlet_, sizeof latlet_);
        rec_->latcode = latcode_;
    }
    memcpy(SgErrorBuffer, saved_, sizeof saved_);
    SgError = before_;
}
