// Listing rows put together ahead and written later in one piece.
#include "framework/listrows.h"

namespace {

// Room kept past a listing: a long listing's, not more.
const size_t KEEP = size_t(16) << 20;

} // namespace

void RowsAhead::start(long n, size_t width)
{
    clear();
    n_ = n < 0 ? 0 : n;
    const size_t want = static_cast<size_t>(n_) * width + 4096;
    if (text_.size() < want) {
        // Made afresh rather than grown: the old text need not be copied.
        std::string().swap(text_);
        text_.resize(want);
    }
}

void RowsAhead::write(FILE* f)
{
    if (used_ > 0) fwrite(text_.data(), 1, used_, f);
    clear();
}

void RowsAhead::clear()
{
    if (text_.size() > KEEP) std::string().swap(text_);
    used_ = 0;
    n_ = 0;
}
