// What a pattern's drawing may build (see drawroom.h).
#include "output/drawroom.h"

#include "output/drawing.h"

#include <limits>
#include <new>
#include <stdexcept>

// A drawing asks for its buffers through drawroom and runs inside drawwithinmemory, so a refused
// or failed allocation unwinds the drawing and comes back as false.
const char DRAW_NOMEMORY_TEXT[] = "Not enough memory to draw the pattern";

namespace {
size_t limit = 0;
}

void setdrawlimit(size_t bytes) { limit = bytes; }

void drawroom(size_t count, size_t size)
{
    // Tested by division, because count * size could wrap round to a small number and pass the
    // limit below; size 0 is let through to avoid dividing by zero.
    if (size != 0 && count > std::numeric_limits<size_t>::max() / size) throw std::bad_alloc();
    if (limit != 0 && count * size > limit) throw std::bad_alloc();
}

bool drawwithinmemory(const std::function<void()>& draw)
{
    try {
        draw();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

void drawmemorynote(Drawing& d, int W, int H)
{
    drawwithinmemory([&] {
        d.face(nullptr);
        d.font(14.0, false);
        d.solid();
        d.grey(0.0);
        d.text(0.5 * W, 0.5 * H, DRAW_NOMEMORY_TEXT, 0.0, DRAW_CENTRE);
    });
}
