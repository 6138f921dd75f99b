// The room a pattern's drawing may take: the test limit, the guard that ends a drawing whose
// allocation failed, and the note drawn in its place.
#include "output/drawroom.h"

#include "output/drawing.h"

#include <gtest/gtest.h>

#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Note {
    double x, y;
    std::string s;
    int align;
};

// Keeps each text call for the assertions, or throws bad_alloc when fail is set, which stands in
// for an allocation lost while the note itself is drawn. The unnamed double is dropped, so the
// tests here do not check it.
class TextRecorder : public NullDrawing {
public:
    std::vector<Note> notes;
    bool fail = false;   // the text's own allocation fails
    void text(double x, double y, const char* s, double, int align) override
    {
        if (fail) throw std::bad_alloc();
        notes.push_back({x, y, s, align});
    }
};

}  // namespace

TEST(DrawRoom, LimitRefusesOnlyWhatIsLarger)
{
    struct Case { size_t limit, count, size; bool refused; const char* note; };
    const size_t big = std::numeric_limits<size_t>::max();
    // In the overflow row, (big / 2 + 1) * 2 wraps round to 0 in size_t. A plain product would
    // pass for an empty buffer, so the check has to notice the overflow itself.
    const Case cases[] = {
        {0, 1000000, 8, false, "no limit: only the memory limits"},
        {0, big / 2 + 1, 2, true, "a size that overflows is refused without a limit too"},
        {64, 8, 8, false, "exactly the limit"},
        {64, 9, 8, true, "one element more"},
        {64, 0, 8, false, "an empty buffer"},
        {1, 1, 1, false, "the smallest limit holds one byte"},
    };
    for (const Case& c : cases) {
        setdrawlimit(c.limit);
        bool refused = false;
        try {
            drawroom(c.count, c.size);
        } catch (const std::bad_alloc&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused) << c.note;
    }
    // The limit outlives this test. Without the reset the last row's limit of one byte would stay
    // in force for later drawings in the same process.
    setdrawlimit(0);
}

TEST(DrawRoom, GuardEndsOnlyAnAllocationFailure)
{
    EXPECT_TRUE(drawwithinmemory([] {}));
    EXPECT_FALSE(drawwithinmemory([] { throw std::bad_alloc(); }));
    // A request above max_size throws length_error, which does not derive from bad_alloc, so the
    // guard has to treat both as lack of memory.
    EXPECT_FALSE(drawwithinmemory([] {
        std::vector<double> v;
        v.reserve(v.max_size() + 1);   // std::length_error
    }));
    EXPECT_THROW(drawwithinmemory([] { throw std::runtime_error("other"); }), std::runtime_error);
}

TEST(DrawRoom, NoteStandsInTheMiddleAndNeverThrows)
{
    TextRecorder d;
    drawmemorynote(d, 400, 300);
    ASSERT_EQ(d.notes.size(), 1u);
    EXPECT_EQ(d.notes[0].s, "Not enough memory to draw the pattern");
    EXPECT_EQ(d.notes[0].x, 200.0);
    EXPECT_EQ(d.notes[0].y, 150.0);
    EXPECT_EQ(d.notes[0].align, DRAW_CENTRE);
    TextRecorder failing;
    failing.fail = true;
    // The bad_alloc from text must end inside drawmemorynote.
    EXPECT_NO_THROW(drawmemorynote(failing, 400, 300));
}
