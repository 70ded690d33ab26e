// The voice editor's sheets, numbers and labels.
#include "apps/voice/voice_draw.h"

#include "apps/voice/resources.h"
#include "framework/digits.h"
#include "framework/draw.h"
#include "framework/font.h"
#include "framework/surface.h"

// Fills the drawing slots at start-up and draws text and numbers out of them. Numbers are cut from
// two digit sheets, while a label is first written into a scratch slot and then copied to the
// panel as a sprite. The slots must therefore be loaded before the drawing calls can show
// anything.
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
    // The &= does not short-circuit, so the sheets after a failed one are still loaded and only
    // the result turns false.
    for (const Sheet& sheet : kSheets) all &= Surface_LoadResource(sheet.name, sheet.slot, 0) != 0;
    all &= Surface_CreateBlank(CANVAS_WIDTH, CANVAS_HEIGHT, SLOT_WAVE_CANVAS, 1) != 0;
    all &= Surface_CreateBlank(CANVAS_WIDTH, CANVAS_HEIGHT, SLOT_ENVELOPE_CANVAS, 1) != 0;
    all &= Surface_CreateBlank(LABEL_WIDTH, LABEL_HEIGHT, SLOT_LABEL, 1) != 0;
    return all;
}

void VoiceDraw_Label(int x, int y, const char* text, uint32_t color)
{
    // The one scratch slot serves every label, so it is wiped whole first; otherwise the end of a
    // longer earlier text would show behind a shorter one.
    Draw_FillSlot({0, 0, LABEL_WIDTH, LABEL_HEIGHT}, 0, SLOT_LABEL);  // black: the colour key
    Draw_TextToSlot(0, 0, text, color, SLOT_LABEL);
    Draw_Sprite(x, y, {0, 0, LABEL_WIDTH, LABEL_HEIGHT}, SLOT_LABEL);
}

// ---- numbers --------------------------------------------------------------------------------

static constexpr DigitSheet kLargeDigits = {TENKEY_DIGIT, TENKEY_MINUS, 8, 8, SLOT_TENKEY};
// The small digits are laid out 4 apart against 8 for the large ones.
static constexpr DigitSheet kSmallDigits = {VSYMBOL_DIGIT, VSYMBOL_MINUS, 4, 8, SLOT_SYMBOL};

void VoiceDraw_Number(const Rect& clip, int x, int y, int value, int digits)
{
    Digits_Draw(kLargeDigits, &clip, x, y, value, digits);
}

// The field is fixed at three digits, and the null clip leaves the drawing unclipped.
void VoiceDraw_SmallNumber(int x, int y, int value) { Digits_Draw(kSmallDigits, nullptr, x, y, value, 3); }
