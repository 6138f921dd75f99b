// Listing rows put together ahead and written later in one piece.
#include "framework/listrows.h"

#include "framework/bigblock.h"

#include <cstdlib>

namespace {

// Room kept past a listing: a long listing's, not more.
const size_t KEEP = size_t(16) << 20;

} // namespace

RowsAhead::~RowsAhead() { free(text_); }

void RowsAhead::start(long n, size_t width)
{
    clear();
    n_ = n < 0 ? 0 : n;
    const size_t want = static_cast<size_t>(n_) * width + 4096;
    if (room_ < want) {
        // A fresh block rather than a grown one: the old text need not be copied. Where none
        // can be had, the ListBlock made on it grows the text as it fills.
        free(text_);
        text_ = static_cast<char*>(bigmalloc(want));
        room_ = text_ ? want : 0;
    }
}

bool RowsAhead::write(FILE* f)
{
    const bool whole = used_ == 0 || fwrite(text_, 1, used_, f) == used_;
    clear();
    return whole;
}

void RowsAhead::clear()
{
    if (room_ > KEEP) {
        free(text_);
        text_ = nullptr;
        room_ = 0;
    }
    used_ = 0;
    n_ = 0;
}
