// Long listings written in order while their lines are put together on several threads.
#ifndef VELDRIX_FRAMEWORK_LISTROWS_H
#define VELDRIX_FRAMEWORK_LISTROWS_H

#include "framework/fixfmt.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Writes to f the lines row(out, i) puts into out for i = 0 .. n-1, in that order: the same
// characters as one ListBlock on f taking every row in turn. A long listing is cut into runs
// of rows that the worker threads put together in memory while the caller writes the runs
// before them, so row must only read what it lists.
void listrows(FILE* f, long n, const std::function<void(ListBlock&, long)>& row);

// Rows of a listing put together ahead, while a loop makes what they list (the values are then
// at hand, not read again when the listing comes): the loop's n items are cut into runs of
// consecutive rows, each run a piece of a job (runpieces) that lays its rows into a text of
// its own, and the texts are written later, in order, giving the same characters as the rows
// laid one after another. The texts keep their room for the next listing made ahead.
class RowsAhead {
public:
    // Cuts rows [0, n) into runs of at least grain rows, a few per thread; returns how many
    // (at least one where n is not 0). The texts of an earlier cut are dropped.
    long cut(long n, long grain);
    long runs() const { return runs_; }
    long begin(long k) const { return n_ * k / runs_; }
    long end(long k) const { return n_ * (k + 1) / runs_; }
    // The room and length of run k's text, for a ListBlock made on them.
    std::string& room(long k) { return texts_[static_cast<size_t>(k)]; }
    size_t& used(long k) { return used_[static_cast<size_t>(k)]; }
    // The rows made: those of cut's n, all of them laid.
    long rows() const { return n_; }
    // Writes the runs' texts to f in order and drops them.
    void write(FILE* f);
    // Drops the texts, keeping their room (within a bound).
    void clear();

private:
    std::vector<std::string> texts_;   // the room of each run's text
    std::vector<size_t> used_;         // and its length
    long runs_ = 0;
    long n_ = 0;
};

#endif
