// Long listings written in order while their lines are put together on several threads.
#ifndef VELDRIX_FRAMEWORK_LISTROWS_H
#define VELDRIX_FRAMEWORK_LISTROWS_H

#include "framework/fixfmt.h"

#include <cstdio>
#include <functional>

// Writes to f the lines row(out, i) puts into out for i = 0 .. n-1, in that order: the same
// characters as one ListBlock on f taking every row in turn. A long listing is cut into runs
// of rows that the worker threads put together in memory while the caller writes the runs
// before them, so row must only read what it lists.
void listrows(FILE* f, long n, const std::function<void(ListBlock&, long)>& row);

#endif
