/*
 * Converts between dialog text and numbers. Readers take the leading number of a field's text, so
 * "12abc" reads as 12. DialogField_ShowFloat also records the unrounded value with the text it
 * wrote, and DialogField_GetFloat returns that value while the text still matches. The records sit
 * in one small table shared by all dialogs.
 */
#include "apps/arrange/dialog_fields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/song/groups.h"
#include "framework/language.h"
#include "platform/dialog.h"

constexpr size_t FIELD_TEXT_SIZE = 64;
constexpr int SHOWN_MAX = 8;

namespace {
// A stored value a field shows rounded.
struct Shown {
    const Window* dialog;
    int id;
    char text[FIELD_TEXT_SIZE];
    float value;
};
}  // namespace

static Shown g_shown[SHOWN_MAX];
static int g_shown_next = 0;

static Shown* FindShown(const Window* dialog, int id)
{
    for (Shown& s : g_shown) {
        if (s.dialog == dialog && s.id == id) return &s;
    }
    return nullptr;
}

bool DialogField_GetFloat(const Window* dialog, int id, float unreadable, float* value)
{
    char text[FIELD_TEXT_SIZE] = "";
    Dialog_GetItemText(dialog, id, text, sizeof(text));
    const Shown* shown = FindShown(dialog, id);
    // The text decides, not whether the user typed: entering the same characters again also gives
    // the stored value.
    if (shown && std::strcmp(shown->text, text) == 0 && std::isfinite(shown->value)) {
        *value = shown->value;
        return true;
    }
    char* end = nullptr;
    float number = std::strtof(text, &end);
    if (end == text) {
        *value = unreadable;
        return true;
    }
    // strtof reads "nan" and "inf", and gives infinity beyond the float range.
    if (!std::isfinite(number)) return false;
    *value = number;
    return true;
}

int32_t DialogField_GetInt(const Window* dialog, int id, int32_t unreadable)
{
    char text[FIELD_TEXT_SIZE] = "";
    Dialog_GetItemText(dialog, id, text, sizeof(text));
    char* end = nullptr;
    long long number = std::strtoll(text, &end, 10);
    if (end == text) return unreadable;
    // strtoll stops at the 64-bit limits for longer numbers, so those end up clamped here too.
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

bool DialogField_GetGroup(Window* dialog, int id, int32_t* group)
{
    const int32_t value = DialogField_GetInt(dialog, id, 0);
    if (value < 0 || value >= Groups_Get()) {
        Message_Show(dialog, "group", "error");
        return false;
    }
    *group = value;
    return true;
}

void DialogField_SetFloat(Window* dialog, int id, const char* format, double value)
{
    // The field now shows another value. Without this, a text equal to the old one would bring the
    // old value back.
    if (Shown* shown = FindShown(dialog, id)) shown->dialog = nullptr;
    char text[FIELD_TEXT_SIZE];
    snprintf(text, sizeof(text), format, value);
    Dialog_SetItemText(dialog, id, text);
}

void DialogField_SetInt(Window* dialog, int id, int32_t value)
{
    char text[FIELD_TEXT_SIZE];
    snprintf(text, sizeof(text), "%d", static_cast<int>(value));
    Dialog_SetItemText(dialog, id, text);
}

void DialogField_ShowFloat(Window* dialog, int id, const char* format, float value)
{
    Shown* shown = FindShown(dialog, id);
    // A field shown before keeps its slot. A new one takes the next slot in turn, so the ninth
    // replaces the first, whose field is then read from its rounded text.
    if (!shown) {
        shown = &g_shown[g_shown_next];
        g_shown_next = (g_shown_next + 1) % SHOWN_MAX;
    }
    shown->dialog = dialog;
    shown->id = id;
    shown->value = value;
    snprintf(shown->text, sizeof(shown->text), format, static_cast<double>(value));
    Dialog_SetItemText(dialog, id, shown->text);
}
