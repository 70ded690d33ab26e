// MIDI input: notes, controllers and pitch bend from every MIDI source the machine offers (the
// ALSA sequencer and a JACK server), delivered to a window as MSG_MIDI messages on the
// user-interface thread. Sources that appear later are found by polling the port list, so a
// keyboard plugged in (or a JACK server started, or stopped and started again) after the program
// is heard too. Without any MIDI system the programs run as before: nothing is delivered, one line
// says so in the debug log.
//
// Threads: Midi_Start, Midi_Stop, Midi_SetSource and Midi_GetSources belong to the
// user-interface thread. The opening of ports runs on a thread of this module, so start-up never
// waits for a MIDI system; the messages are posted from the MIDI systems' own threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Window;

// A channel message, posted to the window given to Midi_Start: wparam = status | data1 << 8 |
// data2 << 16 (MidiMessage_Pack); lparam the Clock_GetTicks() of its arrival, so that a busy
// window can still tell when it was played. System messages (clock, sysex, active sensing) are
// not passed on.
constexpr unsigned MSG_MIDI = 0x03C3;

constexpr uintptr_t MidiMessage_Pack(unsigned status, unsigned data1, unsigned data2)
{
    return (status & 0xFFu) | (data1 & 0x7Fu) << 8 | (data2 & 0x7Fu) << 16;
}
constexpr unsigned MidiMessage_Status(uintptr_t packed) { return packed & 0xFFu; }
constexpr unsigned MidiMessage_Data1(uintptr_t packed) { return (packed >> 8) & 0x7Fu; }
constexpr unsigned MidiMessage_Data2(uintptr_t packed) { return (packed >> 16) & 0x7Fu; }

// Starts listening for `window` under the client name `client` ("dvVoice"): returns at once, the
// sources are opened by the module's thread. Replaces an earlier start. The source choice made
// with Midi_SetSource before or after is kept.
void Midi_Start(Window* window, const char* client);
// Closes every source and ends the thread; no message is posted afterwards. Safe when not started.
// A MIDI system that does not answer within two seconds is left behind (logged), so the program
// still closes, and no later start listens again.
void Midi_Stop();
// Listens to the source `name` only (as Midi_GetSources gives it), or to every source for an
// empty name or null. A named source that is absent is opened when it appears.
void Midi_SetSource(const char* name);
// The source listened to: "" for all.
std::string Midi_GetSource();
// The sources found by the last poll, sorted by name: "ALSA: …" and "JACK: …".
std::vector<std::string> Midi_GetSources();
// Sources open now (listened to), and whether any MIDI system answered since the start.
int Midi_CountOpen();
bool Midi_IsAvailable();
// Runs one poll now and waits for it (tests; the thread polls every MIDI_POLL_MS by itself).
void Midi_PollNow();

constexpr int MIDI_POLL_MS = 1000;

// Tests: while held, polls wait as they do in a MIDI system that hangs; releasing lets a thread
// left behind finish and allows the next start.
void Midi_TestHook_HoldPolls(bool hold);
