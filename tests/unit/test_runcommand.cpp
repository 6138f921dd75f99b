// The command runner: an allocation failure ends the command with a message naming it, and
// the caller goes on; other failures are not its business.
#include "framework/runcommand.h"

#include "framework/scriptedui.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Runs commands through runcommand with a scripted interface in place, so that whatever it shows
// lands in sui as an event. Each check pairs the outcome with those events: false and one message
// when memory runs out, true and silence when the body ends, any other exception passed on in
// silence.
class RunCommand : public ::testing::Test {
protected:
    ScriptedUi sui;
    void SetUp() override { setUi(&sui); }
    // sui dies with the fixture, so the pointer is withdrawn first and cannot dangle into the next
    // test.
    void TearDown() override { setUi(nullptr); }
};

} // namespace

TEST_F(RunCommand, AllocationFailureEndsTheCommandWithAMessage)
{
    // body is a plain function pointer, so the lambdas below cannot capture; a null text means no
    // message is expected.
    struct Case { const char* what; void (*body)(); bool ran; const char* text; const char* note; };
    const Case cases[] = {
        {"Bond Lengths and Angles", [] { throw std::bad_alloc(); }, false,
         "Not enough memory for Bond Lengths and Angles - the structure or the settings ask for more than the computer has",
         "bad_alloc"},
        {"&Transformed to Input...", [] {
             std::vector<double> v;
             // reserve throws std::length_error before allocating anything; that type does not
             // derive from std::bad_alloc, unlike std::bad_array_new_length below.
             v.reserve(v.max_size() + 1);   // an array asked to grow past its limit
         }, false,
         "Not enough memory for Transformed to Input - the structure or the settings ask for more than the computer has",
         "length_error; the menu label's marks dropped"},
        {"&Save\tCtrl+S", [] { throw std::bad_array_new_length(); }, false,
         "Not enough memory for Save - the structure or the settings ask for more than the computer has",
         "an array size out of range, accelerator dropped"},
        {"", [] { throw std::bad_alloc(); }, false,
         "Not enough memory for this command - the structure or the settings ask for more than the computer has",
         "no name"},
        {"Powder Diffraction", [] {}, true, nullptr, "ran to its end: nothing said"},
    };
    for (const Case& c : cases) {
        // The cases share one sui, and an earlier message would spoil the count of one.
        sui.clear();
        EXPECT_EQ(runcommand(c.what, c.body), c.ran) << c.note;
        if (c.text) {
            // Fatal on a mismatch, because events[0] is read next.
            ASSERT_EQ(sui.events.size(), 1u) << c.note;
            EXPECT_EQ(sui.events[0].text, c.text) << c.note;
            EXPECT_EQ(sui.events[0].caption, "Message") << c.note;
        } else {
            EXPECT_TRUE(sui.events.empty()) << c.note;
        }
    }
}

TEST_F(RunCommand, OtherFailuresGoOnToTheCaller)
{
    EXPECT_THROW(runcommand("Open", [] { throw std::runtime_error("not ours"); }), std::runtime_error);
    EXPECT_TRUE(sui.events.empty());
    // The name is only asked for when the message needs it.
    int asked = 0;
    EXPECT_TRUE(runcommand([&asked]() { ++asked; return std::string("Open"); }, [] {}));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(runcommand([&asked]() { ++asked; return std::string("Open"); }, [] { throw std::bad_alloc(); }));
    EXPECT_EQ(asked, 1);
}
