// Reading and showing the numbers of the composer's dialog fields, with one rule for text that
// is not a number. User-interface thread only.
#pragma once

#include <cstdint>

struct Window;

// The field's leading number; `unreadable` when the text does not start with one. False (with
// *value untouched) for "nan", "inf" or a number beyond float range: no dialog stores those.
// A field still showing what DialogField_ShowFloat put there gives back that exact value.
bool DialogField_GetFloat(const Window* dialog, int id, float unreadable, float* value);
// The field's leading integer, clamped to the 32-bit range; `unreadable` when there is none.
int32_t DialogField_GetInt(const Window* dialog, int id, int32_t unreadable);
// A group number below the song's group count (unreadable: 0); otherwise shows "group" and
// returns false. A negative group would index before the mixer's group table.
bool DialogField_GetGroup(Window* dialog, int id, int32_t* group);
// Shows `value` with a printf format for one double ("%0.1f") or as an integer.
void DialogField_SetFloat(Window* dialog, int id, const char* format, double value);
// DialogField_SetFloat for a stored value: while the user leaves the field as shown, reading it
// gives `value` itself, not its rounded text (Ok on a tempo of 90.5 shown as "90" keeps 90.5).
void DialogField_ShowFloat(Window* dialog, int id, const char* format, float value);
void DialogField_SetInt(Window* dialog, int id, int32_t value);
