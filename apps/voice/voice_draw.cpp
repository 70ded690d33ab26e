// The voice editor's sheets, numbers and labels.
#include "apps/voice/voice_draw.h"

#include <cstdlib>

#include "apps/voice/resources.h"
#include "framework/draw.h"
#include "framework/font.h"
#include "framework/surface.h"

constexpr int LABEL_WIDTH = 96, LABEL_HEIGHT = 12;  // sixteen characters

bool VoiceDraw_LoadSheets()
{
    struct Sheet {
        const char* name;
        int slot;
    };
    static const Sheet kSheets[] = {
        {"BMP_TENKEY", SLOT_TENKEY},     {"BMP_MONITOR", SLOT_MONITOR},   {"BMP_SLIDERFLD", SLOT_SLIDERFLD},
        {"BMP_SCROLL_H", SLOT_SCROLL_H}, {"BMP_SCROLL_V", SLOT_SCROLL_V}, {"BMP_KEYBOARD", SLOT_KEYBOARD},
        {"BMP_VOICESW", SLOT_VOICESW},   {"BMP_PRESET", SLOT_PRESET},     {"BMP_VOICEVOL", SLOT_VOICEVOL},
        {"BMP_SYMBOL", SLOT_SYMBOL},     {"BMP_ETCETERA", SLOT_ETCETERA},
    };
    // A sheet that fails to load draws nothing; the editor still works.
    bool all = true;
    for (const Sheet& sheet : kSheets) all &= Surface_LoadResource(sheet.name, sheet.slot, 0) != 0;
    all &= Surface_CreateBlank(CANVAS_WIDTH, CANVAS_HEIGHT, SLOT_WAVE_CANVAS, 1) != 0;
    all &= Surface_CreateBlank(CANVAS_WIDTH, CANVAS_HEIGHT, SLOT_ENVELOPE_CANVAS, 1) != 0;
    all &= Surface_CreateBlank(LABEL_WIDTH, LABEL_HEIGHT, SLOT_LABEL, 1) != 0;
    return all;
}

void VoiceDraw_Label(int x, int y, const char* text, uint32_t color)
{
    Draw_FillSlot({0, 0, LABEL_WIDTH, LABEL_HEIGHT}, 0, SLOT_LABEL);  // black: the colour key
    Draw_TextToSlot(0, 0, text, color, SLOT_LABEL);
    Draw_Sprite(x, y, {0, 0, LABEL_WIDTH, LABEL_HEIGHT}, SLOT_LABEL);
}

// ---- numbers --------------------------------------------------------------------------------

// Digits of `value` in `digits` places, lowered to the largest that fit; leading places empty.
// Calls draw(place, digit) for each printed digit and returns the place of the first.
template <typename DrawDigit>
static int EachDigit(int value, int digits, DrawDigit draw)
{
    int64_t magnitude = std::llabs(int64_t{value});
    int64_t largest = 1;
    for (int i = 0; i < digits; i++) largest *= 10;
    if (magnitude > largest - 1) magnitude = largest - 1;
    int printed = 1;
    for (int64_t m = magnitude; m >= 10; m /= 10) printed++;
    const int first = digits - printed;
    for (int place = digits - 1; place >= first; place--, magnitude /= 10) {
        draw(place, static_cast<int>(magnitude % 10));
    }
    return first;
}

void VoiceDraw_Number(const Rect& clip, int x, int y, int value, int digits)
{
    int first = EachDigit(value, digits, [&](int place, int digit) {
        Draw_SpriteClipped(clip, x + 8 * place, y, Piece_Rect(TENKEY_DIGIT, digit), SLOT_TENKEY);
    });
    if (value < 0) Draw_SpriteClipped(clip, x + 8 * first - 8, y, Piece_Rect(TENKEY_MINUS), SLOT_TENKEY);
}

void VoiceDraw_SmallNumber(int x, int y, int value)
{
    int first = EachDigit(value, 3, [&](int place, int digit) {
        Draw_Sprite(x + 4 * place, y, Piece_Rect(VSYMBOL_DIGIT, digit), SLOT_SYMBOL);
    });
    if (value < 0) Draw_Sprite(x + 4 * first - 8, y, Piece_Rect(VSYMBOL_MINUS), SLOT_SYMBOL);
}
