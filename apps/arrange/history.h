// The undo history: two rings of 100 snapshots, undo and redo. A step does not record a command:
// before an edit it keeps every event of the affected units inside the edit's clock range (and
// the notes that reach into it); undoing deletes that range again and puts the snapshot back.
//
// Every edit follows one pattern: Capture_Begin, Capture_SetRange, Capture_MarkUnit for each unit
// it changes, Capture_Push(HISTORY_UNDO), change the events adding up the counts, then Redo_Clear
// when the sum is above 0, otherwise Capture_Discard.
//
// User-interface thread only, while no song plays. Memory: each step owns its records (8 bytes
// per event, the unit and kind once per run of them); a ring's oldest step is freed when a 101st
// is pushed.
#pragma once

#include <cstdint>

enum HistoryRingId { HISTORY_UNDO = 0, HISTORY_REDO = 1 };

constexpr int32_t HISTORY_SLOTS = 100;

// Allocates both rings for `unit_capacity` units (32). False when memory runs out; nothing is
// left allocated then.
bool History_Create(int32_t unit_capacity);
// Empties both rings (after a load or an initialisation).
void History_Clear();
// Frees everything; safe when never created and more than once.
void History_Release();
// To be called whenever a unit is removed: a later unit may reuse the removed one's identity, and
// steps name units by identity, so the history is cleared rather than restored into the wrong unit.
void History_OnUnitRemoved();
// Told after every step pushed or restored, that is whenever the song changed; null for none.
// Kept through History_Create and History_Release.
void History_SetListener(void (*listener)());
// Steps held in the undo and in the redo ring, and the records a ring holds.
int32_t History_UndoCount();
int32_t History_RedoCount();
int64_t History_GetTotal(int ring);

// Range (0, 0), no unit marked.
void Capture_Begin();
void Capture_SetRange(int32_t start, int32_t end);
// Marks a unit identity; ignored outside 0 … unit capacity − 1.
void Capture_MarkUnit(int32_t identity);
// Stores a snapshot of the marked units in use over the range as the ring's newest step (the
// oldest is dropped when the ring is full) and tells the listener that the song changed. False when the
// records cannot be allocated; the ring is then unchanged.
bool Capture_Push(int ring);
// Drops the undo ring's newest step if this capture's push stored it (an edit that changed nothing).
void Capture_Discard();
// Empties the redo ring.
void Redo_Clear();

// Undo and Redo: restore the newest step of one ring after saving the state it replaces as the
// other ring's newest step. True also when the ring is empty (nothing changes); false when the
// step is missing or the other ring cannot take the state (nothing changes either).
bool History_Undo();
bool History_Redo();
