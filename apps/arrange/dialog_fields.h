// Reading and showing the numbers of the composer's dialog fields, with one rule for text that
// is not a number. User-interface thread only.
#pragma once

#include <cstdint>

struct Window;

// The field's leading number; `unreadable` when the text does not start with one. False (with
// *value untouched) for "nan", "inf" or a number beyond float range: no dialog stores those.
bool DialogField_GetFloat(const Window* dialog, int id, float unreadable, float* value);
// The field's leading integer, clamped to the 32-bit range; `unreadable` when there is none.
int32_t DialogField_GetInt(const Window* dialog, int id, int32_t unreadable);
// Shows `value` with a printf format for one double ("%0.1f") or as an integer.
void DialogField_SetFloat(Window* dialog, int id, const char* format, double value);
void DialogField_SetInt(Window* dialog, int id, int32_t value);
