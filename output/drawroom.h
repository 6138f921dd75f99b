// What a pattern's drawing may build, and what a window shows when memory runs out while it
// draws: the drawing ends, a short note stands in the window instead, and the program goes on.
#ifndef VELDRIX_OUTPUT_DRAWROOM_H
#define VELDRIX_OUTPUT_DRAWROOM_H

#include <cstddef>
#include <functional>

class Drawing;

// The note drawn in place of a pattern that ran out of memory.
extern const char DRAW_NOMEMORY_TEXT[];

// Asks for room for a buffer of count elements of size bytes, before a drawing builds it.
// Throws std::bad_alloc, as the allocation would, when the buffer is larger than the limit
// (or its size overflows); without a limit only the memory itself limits.
void drawroom(size_t count, size_t size);

// The limit of drawroom, in bytes: tests set one to make a drawing's allocations fail as
// they do when memory runs out. 0 (the start value) is no limit.
void setdrawlimit(size_t bytes);

// Runs draw; false when an allocation inside it failed (std::bad_alloc, or std::length_error
// of an array asked to grow past what it can hold). Any other exception goes on.
bool drawwithinmemory(const std::function<void()>& draw);

// The note DRAW_NOMEMORY_TEXT in black, centred in the area of width W and height H; when even
// that runs out of memory, nothing is drawn.
void drawmemorynote(Drawing& d, int W, int H);

#endif
