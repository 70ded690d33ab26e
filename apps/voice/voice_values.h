// Exact values: a double click on a slider (volume, pan, correct, release, a harmonic) or on an
// envelope point opens a small dialog in which its value is typed, within the slider's limits;
// a refused value keeps the dialog open with the reason. The correct slider's dialog also takes
// whole semitones. User-interface thread only.
#pragma once

#include <cstdint>

struct Window;

enum ValueKind { VALUE_NONE, VALUE_VOLUME, VALUE_PAN, VALUE_CORRECT, VALUE_RELEASE, VALUE_HARMONIC, VALUE_ENVELOPE };

struct ValueTarget {
    int kind;   // ValueKind
    int index;  // the harmonic (0 … 30) or the envelope slot (0 … 7)
    bool operator==(const ValueTarget&) const = default;
};

// What a double click at the mouse opens, for the current voice; VALUE_NONE for nothing.
ValueTarget ValueTarget_AtMouse();
// The dialog for `target` of the current voice over `window`. OK stores what was typed and
// refreshes the tones as the slider does; false when cancelled.
bool ValueField_Run(Window* window, ValueTarget target);

// The frame's double click, by the press, so that the program needs no double-click messages:
// before the mouse dispatch, whether this press is the second one on the same value (the
// dispatch then skips it); after the dispatch, noting a first press; after the frame, opening
// the dialog the second press asked for.
bool ValueField_SecondPress();
void ValueField_NotePress();
bool ValueField_Pending();
void ValueField_RunPending(Window* window);
// Forgets a first press and a pending dialog (start-up).
void ValueField_Reset();
