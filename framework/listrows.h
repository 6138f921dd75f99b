// Listing rows put together ahead, while a loop makes what they list (the values are then at
// hand, not read again when the listing comes), and written later in one piece.
#ifndef VELDRIX_FRAMEWORK_LISTROWS_H
#define VELDRIX_FRAMEWORK_LISTROWS_H

#include "framework/fixfmt.h"

#include <cstdio>

// The rows go into one text through a ListBlock made on block(), room() and used(); the room
// is asked for once, from the number of rows and their width, as a big block whose pages are
// touched only as the text reaches them, so that the text is not grown (copied) as it fills;
// it is kept for the next listing made ahead.
class RowsAhead {
public:
    RowsAhead() = default;
    RowsAhead(const RowsAhead&) = delete;
    RowsAhead& operator=(const RowsAhead&) = delete;
    ~RowsAhead();
    // Room for n rows of about width characters each; the text of an earlier listing is dropped.
    void start(long n, size_t width);
    // The block, its room and the length of the text, for a ListBlock made on them.
    char*& block() { return text_; }
    size_t& room() { return room_; }
    size_t& used() { return used_; }
    // The rows made: start's n.
    long rows() const { return n_; }
    // Writes the text to f and drops it. False when not all of it was written; f's error flag
    // then says so too, to whoever closes f.
    bool write(FILE* f);
    // Drops the text, keeping its room (within a bound).
    void clear();

private:
    char* text_ = nullptr;   // the block of the text (bigmalloc's)
    size_t room_ = 0;        // its size
    size_t used_ = 0;        // and the text's length
    long n_ = 0;
};

#endif
