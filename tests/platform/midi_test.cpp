// The MIDI input's thread against a MIDI system that hangs inside its client library: the program
// must still close, and must not start a second thread beside the one left behind.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/midi.h"

namespace {

TEST(MidiTest, AStopWhileTheMidiSystemHangsReturnsAndNoLaterStartListens)
{
    Midi_TestHook_HoldPolls(true);
    Midi_Start(nullptr, "dvTest");
    const uint32_t start = Clock_GetTicks();
    Midi_Stop();
    EXPECT_LT(Clock_GetTicks() - start, 10000u);

    Midi_Start(nullptr, "dvTest");
    Midi_PollNow();  // no thread to ask: returns at once
    EXPECT_FALSE(Midi_IsAvailable());
    EXPECT_TRUE(Midi_GetSources().empty());
    Midi_Stop();

    // The thread left behind ends once the system answers; then a start polls again.
    Midi_TestHook_HoldPolls(false);
    Midi_Start(nullptr, "dvTest");
    Midi_PollNow();
    Midi_Stop();
}

}  // namespace
