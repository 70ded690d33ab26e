// Writing and erasing notes over a clock range, as the roll and the unit rows do when a drag
// ends, and the values the volume graph writes: each is one undo step (none when nothing changed). User-interface thread only, while no
// song plays.
#pragma once

#include <cstdint>

struct UnitRecord;

constexpr int32_t NOTE_KEEP_KEY = -1;  // NoteEdit_Move: the key event at the note's start moves as it is

// The key value written for roll row `row` (0 … 87) of a unit with `basic_key`.
int32_t NoteEdit_RowKey(int row, int32_t basic_key);
// Roll, in [start, end): the pencil writes a note at `key` (its key, velocity 104 and length)
// over whatever the range held; the hand tool sets every key event in the range to `key` and adds
// one at start. Erasing removes key events, with the pencil also notes and velocities. A range
// shorter than one clock is taken as one clock, so no note of length 0 is written. Returns the
// number of events changed.
int32_t NoteEdit_Roll(UnitRecord* unit, int32_t start, int32_t end, bool erase, bool hand, int32_t key);
// Unit rows, in [start, end): writes a note without a key (it sounds at the key in effect) or
// erases notes, velocities and keys; a range shorter than one clock as for the roll. Returns the
// number of events changed.
int32_t NoteEdit_UnitRow(UnitRecord* unit, int32_t start, int32_t end, bool erase);
// Volume graph, in [start, end), for `kind` EVENTKIND_VELOCITY, _PAN, _VOLUME or _PORTAMENTO:
// velocities only take `value` (no event is added, erase does the same); pan and volume write an
// event `value` at start and set the range to it, or erase the range; portamento writes one event
// at start lasting the range (0 after a click), or erases the range. Returns the number of events
// changed.
int32_t NoteEdit_VolumeGraph(UnitRecord* unit, int32_t kind, int32_t start, int32_t end, bool erase, int32_t value);
// A held note, the on event at `start`: moves it with the velocity and key events at its start to
// `to`, its key event then `key` (NOTE_KEEP_KEY moves the one there is, if any). It lands as a
// note is written: in the roll (`roll`) the key, velocity and note events under it go, in the unit
// rows the velocity and note events. Returns the number of events changed; 0 (no undo step) when
// there is no note at `start` or nothing would change.
int32_t NoteEdit_Move(UnitRecord* unit, int32_t start, int32_t to, int32_t key, bool roll);
// The note at `start` ends at `end` instead (end > start). A longer note takes the place of what
// it now covers as writing does (see NoteEdit_Move). Returns the number of events changed.
int32_t NoteEdit_Resize(UnitRecord* unit, int32_t start, int32_t end, bool roll);
