/*
 * Splits an integer into decimal digits and draws them as sprites from a digit sheet.
 * Digits_Layout does the arithmetic without drawing; Digits_Draw takes its digits and first shown
 * place and sends the pieces through DrawPiece, clipped or not.
 */
#include "framework/digits.h"

#include <cstdint>
#include <cstdlib>

#include "framework/draw.h"

int Digits_Layout(int value, int places, int digit[DIGITS_PLACES_MAX])
{
    places = places < 1 ? 1 : places > DIGITS_PLACES_MAX ? DIGITS_PLACES_MAX : places;
    // Widened before the magnitude is taken, because that of the lowest int does not fit in an
    // int.
    int64_t magnitude = std::llabs(int64_t{value});
    int64_t largest = 1;
    for (int i = 0; i < places; i++) largest *= 10;
    if (magnitude > largest - 1) magnitude = largest - 1;
    int first = places - 1;
    // For 120 in 5 places, digit becomes 0, 0, 1, 2, 0 and first ends at 2; for 0, first stays at
    // the last place.
    for (int place = places - 1; place >= 0; place--, magnitude /= 10) {
        digit[place] = static_cast<int>(magnitude % 10);
        if (magnitude > 0) first = place;
    }
    return first;
}

static void DrawPiece(const Rect* clip, int x, int y, const Rect& source, int slot)
{
    if (clip) Draw_SpriteClipped(*clip, x, y, source, slot);
    else Draw_Sprite(x, y, source, slot);
}

void Digits_Draw(const DigitSheet& sheet, const Rect* clip, int x, int y, int value, int places)
{
    int digit[DIGITS_PLACES_MAX];
    const int first = Digits_Layout(value, places, digit);
    // The same clamp as in Digits_Layout, so that the loop stays within the digits filled there.
    places = places < 1 ? 1 : places > DIGITS_PLACES_MAX ? DIGITS_PLACES_MAX : places;
    if (value < 0) DrawPiece(clip, x + sheet.pitch * first - sheet.minus_offset, y, Piece_Rect(sheet.minus), sheet.slot);
    for (int place = first; place < places; place++) {
        DrawPiece(clip, x + sheet.pitch * place, y, Piece_Rect(sheet.digit, digit[place]), sheet.slot);
    }
}
