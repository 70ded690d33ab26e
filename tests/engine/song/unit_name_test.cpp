// Unit names in their 16-byte field: cut at a whole UTF-8 character, the rest zeroed.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/song/unit.h"
#include "engine/song/unit_name.h"

TEST(UnitName, CutsAtAWholeCharacterWithinSixteenBytes)
{
    struct Row {
        const char* text;
        const char* stored;
    };
    const Row rows[] = {
        {"Piano Sound", "Piano Sound"},
        {"abcdefghijklmnop", "abcdefghijklmnop"},   // exactly 16
        {"abcdefghijklmnopq", "abcdefghijklmnop"},
        {"abcdefghijklmnoé", "abcdefghijklmno"},    // é would take bytes 16 and 17
        {"abcdefghijklmné", "abcdefghijklmné"},     // é ends on byte 16
        {"かぜのおとだ", "かぜのおと"},             // 18 bytes: 15 fit
        {"abcdefghijkl🎹", "abcdefghijkl🎹"},      // 12 + 4
        {"abcdefghijklm🎹", "abcdefghijklm"},
        {"", ""},
    };
    UnitRecord unit;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::memset(unit.name, 'x', sizeof unit.name);
        Unit_SetName(&unit, row.text);
        EXPECT_STREQ(unit.name, row.stored);
        for (size_t i = std::strlen(row.stored); i < sizeof unit.name; i++) EXPECT_EQ(unit.name[i], '\0');
    }
    Unit_SetName(&unit, nullptr);
    EXPECT_STREQ(unit.name, "");
}
