/*
 * Incoming messages are turned into operation sounds, with one record per MIDI note holding the
 * sound's serial and whether its key is down. Note-offs and the pedal meet in Release, which ends
 * the sound, clears the keyboard mark and empties the record. Pedal and bend are shared by all
 * notes, so a new note starts with the bend already in force.
 */
#include "apps/voice/voice_midi.h"

#include <cmath>

#include "apps/voice/keyboard_panel.h"
#include "engine/audio/op_sound.h"
#include "platform/midi.h"

constexpr int32_t MIDI_NOTES = 128;
constexpr int32_t NOTE_TO_KEY = 21;  // key index 0 is note 21
constexpr unsigned CC_SUSTAIN = 64;
constexpr unsigned CC_ALL_NOTES_OFF = 123;

namespace {
struct MidiNote {
    int32_t serial = -1;  // −1: not sounding
    bool down = false;    // the key is held
};
}  // namespace

static MidiNote g_notes[MIDI_NOTES];
static bool g_pedal = false;
static float g_bend = 1.0f;

static void Release(int32_t note)
{
    MidiNote& n = g_notes[note];
    // A note that started without a serial is still down and marked, so it passes on to be
    // cleared.
    if (n.serial < 0 && !n.down) return;
    Note_Release(n.serial);
    Keyboard_SetMark(note - NOTE_TO_KEY, false);
    n = MidiNote{};
}

static void NoteOn(int32_t note, int32_t velocity)
{
    // A key struck again while its last note still sounds (held by the pedal) starts afresh.
    Release(note);
    MidiNote& n = g_notes[note];
    // Integer scaling: velocity 127 gives 128, 64 gives 64.
    n.serial = Note_StartAt(note - NOTE_TO_KEY, velocity * 128 / 127, g_bend);
    n.down = true;
    Keyboard_SetMark(note - NOTE_TO_KEY, true);
}

static void NoteOff(int32_t note)
{
    MidiNote& n = g_notes[note];
    if (!n.down) return;
    n.down = false;
    // With the pedal down the serial stays, and Pedal(false) later finds the note by its cleared
    // down flag.
    if (!g_pedal) Release(note);
}

static void Pedal(bool down)
{
    g_pedal = down;
    if (down) return;
    for (int32_t note = 0; note < MIDI_NOTES; note++) {
        if (!g_notes[note].down) Release(note);
    }
}

static void Bend(int32_t value)
{
    // 8192 is the centre: 12288 gives +1 semitone, a factor of about 1.059, and 0 gives −2.
    const float semitones = static_cast<float>(value - 8192) * VOICE_MIDI_BEND_SEMITONES / 8192.0f;
    g_bend = std::pow(2.0f, semitones / 12.0f);
    for (int32_t note = 0; note < MIDI_NOTES; note++) {
        if (g_notes[note].serial >= 0) OpSound_SetPitch(g_notes[note].serial, Note_Ratio(note - NOTE_TO_KEY) * g_bend);
    }
}

bool VoiceMidi_OnMessage(uintptr_t packed)
{
    const unsigned kind = MidiMessage_Status(packed) & 0xF0;
    const unsigned data1 = MidiMessage_Data1(packed), data2 = MidiMessage_Data2(packed);
    switch (kind) {
    case 0x90:
        NoteOn(static_cast<int32_t>(data1), static_cast<int32_t>(data2));
        return true;
    case 0x80:
        NoteOff(static_cast<int32_t>(data1));
        return true;
    case 0xB0:
        if (data1 == CC_SUSTAIN) Pedal(data2 >= 64);
        if (data1 != CC_ALL_NOTES_OFF) return data1 == CC_SUSTAIN;
        VoiceMidi_StopAll();
        return true;
    case 0xE0:
        Bend(static_cast<int32_t>(data2 << 7 | data1));
        return false;
    default:
        return false;
    }
}

void VoiceMidi_StopAll()
{
    // Held keys are released too; their later note-offs find down false and do nothing.
    for (int32_t note = 0; note < MIDI_NOTES; note++) Release(note);
    g_pedal = false;
    g_bend = 1.0f;
}

int32_t VoiceMidi_GetSerial(int32_t note)
{
    return note >= 0 && note < MIDI_NOTES ? g_notes[note].serial : -1;
}
