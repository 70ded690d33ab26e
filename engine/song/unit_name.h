// Unit names: at most UNIT_NAME_MAX bytes of UTF-8 in the unit's fixed field, never ending in a
// partial character (a name cut mid-character would show as garbage and break the files'
// readers of text).
#pragma once

#include <cstddef>

struct UnitRecord;

// Bytes of `text` that fit in `limit` bytes without splitting a UTF-8 character.
size_t Utf8_FitBytes(const char* text, size_t limit);
// Stores `text` (null: empty) as the unit's name, cut to UNIT_NAME_MAX bytes at a whole
// character; the rest of the field is zeroed.
void Unit_SetName(UnitRecord* unit, const char* text);
