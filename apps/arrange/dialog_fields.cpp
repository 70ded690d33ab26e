#include "apps/arrange/dialog_fields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/dialog.h"

constexpr size_t FIELD_TEXT_SIZE = 64;

bool DialogField_GetFloat(const Window* dialog, int id, float unreadable, float* value)
{
    char text[FIELD_TEXT_SIZE] = "";
    Dialog_GetItemText(dialog, id, text, sizeof(text));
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
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

void DialogField_SetFloat(Window* dialog, int id, const char* format, double value)
{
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
