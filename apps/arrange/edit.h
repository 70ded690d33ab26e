// The edit operations over a clock range of one or many units — copy, clear, delete closing the
// gap, paste, insert opening a gap, shifting the values of one kind, copying measures — and the
// clipboard they share, which has its own event pool. Every change is one undo step
// (apps/arrange/history.h). User-interface thread only, while no song plays.
#pragma once

#include <cstdint>

struct UnitRecord;

// Creates the clipboard's pool of `record_count` events. False when memory runs out (the
// composer then runs without a clipboard: copies copy nothing, pastes paste nothing).
bool Clipboard_Create(int32_t record_count);
void Clipboard_Release();
// Records the clipboard's pool holds; 0 without a clipboard.
int32_t Clipboard_GetCapacity();
// Events held, the copied range's length in clocks, and whether it was copied from several
// units (pasted back unit by unit) or from one (pasted into the current unit).
int32_t Clipboard_Count();
int32_t Clipboard_GetLength();
bool Clipboard_IsMulti();
// Calls `visit` for every clipboard event in list order: unit identity, kind, clock relative to
// the copied range's start, value.
void Clipboard_ForEach(void (*visit)(void* context, int32_t unit, int32_t kind, int32_t clock, int32_t value),
                       void* context);

// The last clock a song may hold: the start of the last whole measure whose clocks still fit in
// 32 bits. Pastes, inserts and measure copies that would reach past it are refused whole.
int32_t Edit_GetClockLimit();

// The units an operation works on: the current unit and every other unit in use whose
// `selected` flag is set. In keyboard mode or with one member: single mode, only the current
// unit is flagged; otherwise multi mode, every member is flagged.
void EditSet_Determine();
bool EditSet_IsFlagged(int32_t index);
bool EditSet_IsMulti();

// Each returns the number of events it changed (removed, cut, shifted, set, and 1 per insert);
// a change of 0 leaves no undo step. Ranges are [a, b) in either order.
// Replaces the clipboard with the edit set's events in the range (notes cut to it); the song
// does not change and no step is taken. Returns the events copied.
int32_t Edit_Copy(int32_t a, int32_t b);
// Removes the edit set's events in the range (notes reaching in are cut at a).
int32_t Edit_Clear(int32_t a, int32_t b);
// Removes them and moves every later event left by b − a; the measure count stays.
int32_t Edit_Delete(int32_t a, int32_t b);
// Adds `delta` to the values of `kind` in the range within the kind's bounds (key 0 … 0xBFFF;
// pan, velocity, volume 0 … 128).
int32_t Edit_AddValue(int32_t a, int32_t b, int32_t kind, int32_t delta);
// Writes the clipboard `times` times from `at` over what was there: a multi-unit clipboard back
// into the members with the identities it was copied from (members it holds nothing of are
// emptied over the range), a single-unit one into the current unit. Nothing without clipboard
// events, with times ≤ 0, with a multi-unit clipboard in keyboard mode, or when it would reach
// past Edit_GetClockLimit.
int32_t Edit_Paste(int32_t at, int32_t times);
// As Edit_Paste, after moving the events from `at` on right by times × length; the song grows to
// cover its last event. Refused when the last event would move past Edit_GetClockLimit.
int32_t Edit_Insert(int32_t at, int32_t times);
// One unit's kind of a paste: empties [at, at + times × length) and writes the clipboard's events
// of `identity` and `kind` `times` times. No undo step of its own.
int32_t Edit_PasteKind(UnitRecord* unit, int32_t kind, int32_t at, int32_t identity, int32_t times);
// Copies the current unit's events of [from, to) and writes them `times` times from `dest`, as
// one undo step; the user's clipboard is left as it was. 0 without a current unit, for an empty
// range, times ≤ 0 or a reach past Edit_GetClockLimit.
int32_t Edit_CopyMeasures(int32_t from, int32_t to, int32_t dest, int32_t times);
