#include "engine/song/unit_name.h"

#include <cstring>

#include "engine/song/unit.h"

size_t Utf8_FitBytes(const char* text, size_t limit)
{
    size_t length = strnlen(text, limit + 1);
    if (length <= limit) return length;
    // Step back over continuation bytes to the lead byte of the character that does not fit.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut--;
    return cut;
}

void Unit_SetName(UnitRecord* unit, const char* text)
{
    std::memset(unit->name, 0, sizeof unit->name);
    if (!text) return;
    std::memcpy(unit->name, text, Utf8_FitBytes(text, UNIT_NAME_MAX));
}
