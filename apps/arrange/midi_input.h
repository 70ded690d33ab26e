// The MIDI keys of the composer. Every note previews the current unit at its key at once. With
// Record on (the player panel, Ctrl+R) notes are also written:
//   - stopped, step input: a chord (the keys held together) is written when its last key is let
//     go, at the selection's start with the division's length, and the cursor moves on by that
//     length; each step is one undo step;
//   - playing, recording: each note at the clock it was heard, start and end quantised to the
//     division, with its velocity; each pass of the loop is one undo step.
// A chord's lowest note goes to the current unit, the next ones to the following units that hold
// the same material (one voice each, as a piano of three units); notes with no such unit left
// are not written. Every note carries its key event, in unit mode too. User-interface thread only.
#pragma once

#include <cstdint>

struct UnitRecord;

// One MSG_MIDI message (platform/midi.h) that arrived at `tick` (Clock_GetTicks()): a recorded
// note is placed by the clock heard then, however long the window took to get to it. Returns
// whether the window should be drawn again. What recording hears and step input writes goes to
// the debug log.
bool MidiInput_OnMessage(uintptr_t packed, uint32_t tick);
// Forgets held keys and half-written chords (a project loaded or initialised) and releases their
// sounds.
void MidiInput_Reset();

// Whether the two units hold the same material: kind, basic key and every voice's sound (its
// volume and pan aside).
bool MidiInput_SameMaterial(const UnitRecord* a, const UnitRecord* b);
// The units a chord fills, lowest note first: the current unit, then every later unit with the
// same material. Returns the count written to `units` (at most `capacity`).
int MidiInput_ChordUnits(int* units, int capacity);

// Step input (stopped): a key goes down with its MIDI velocity, or up.
void MidiStep_NoteOn(int32_t note, int32_t velocity);
void MidiStep_NoteOff(int32_t note);

// Recording (playing) with the clock the note was heard at and the pass of the loop it was heard
// in (Player_GetHeardClock).
void MidiRecord_NoteOn(int32_t note, int32_t velocity, int32_t clock, int64_t pass);
void MidiRecord_NoteOff(int32_t note, int32_t clock, int64_t pass);
