// Numbers drawn from a sheet's digits: right-aligned in a fixed count of places, leading zeros
// left empty (the last place always shows a digit), a magnitude too large for the places shown
// as the largest that fits, and a minus sign before the first digit of a negative value.
// User-interface thread.
#pragma once

#include "platform/rect.h"
#include "resources/sheet_layout.h"

constexpr int DIGITS_PLACES_MAX = 18;

// Where a sheet's digits are and how they stand in a row.
struct DigitSheet {
    SheetPiece digit;  // ten instances, 0 … 9
    SheetPiece minus;
    int pitch;         // pixels from one place to the next
    int minus_offset;  // pixels from the first digit back to the minus sign
    int slot;
};

// The digits of `value` in `places` places (clamped to 1 … DIGITS_PLACES_MAX), place 0 the
// leftmost: digit[i] holds place i for i from the returned first place on; the places before it
// stay empty.
int Digits_Layout(int value, int places, int digit[DIGITS_PLACES_MAX]);
// Draws `value` in `places` places with place 0 at (x, y), within `clip` when it is given.
void Digits_Draw(const DigitSheet& sheet, const Rect* clip, int x, int y, int value, int places);
