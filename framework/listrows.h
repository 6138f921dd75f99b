// Listing rows put together ahead, while a loop makes what they list (the values are then at
// hand, not read again when the listing comes), and written later in one piece.
#ifndef VELDRIX_FRAMEWORK_LISTROWS_H
#define VELDRIX_FRAMEWORK_LISTROWS_H

#include "framework/fixfmt.h"

#include <cstdio>
#include <string>

// The rows go into one text through a ListBlock made on room() and used(); the room is asked
// for once, from the number of rows and their width, so that the text is not grown (cleared
// and copied) as it fills, and is kept for the next listing made ahead.
class RowsAhead {
public:
    // Room for n rows of about width characters each; the text of an earlier listing is dropped.
    void start(long n, size_t width);
    // The room and length of the text, for a ListBlock made on them.
    std::string& room() { return text_; }
    size_t& used() { return used_; }
    // The rows made: start's n.
    long rows() const { return n_; }
    // Writes the text to f and drops it.
    void write(FILE* f);
    // Drops the text, keeping its room (within a bound).
    void clear();

private:
    std::string text_;   // the room of the text
    size_t used_ = 0;    // and its length
    long n_ = 0;
};

#endif
