// The bitmap sheets: sizes and rectangles against what the programs load, the pictures at those
// rectangles, the bitmap encoding and the embedding into a program.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/base/resource.h"
#include "resources/artgen/art.h"
#include "resources/sheet_layout.h"

namespace {

// Draws the sheets listed in SHEETS and checks the result at the rectangles the programs cut from
// them. FindSheet picks an entry, Render turns it into a Canvas, and the pixel helpers examine one
// rectangle of it, taking KEY as the transparent colour. The later tests pass such canvases
// through Bmp_Encode, read the header fields with Le16 and Le32, and compare the bytes with what
// Resource_Find returns from the running program. Sheets are drawn afresh where they are needed,
// so the tests share no drawn state and can run in any order.
const SheetInfo* FindSheet(const char* name, unsigned program)
{
    for (const SheetInfo& sheet : SHEETS) {
        // The name alone is not enough: "BMP_TENKEY" and "0" are asked for under more than one
        // program. programs is a set of bits, so a sheet used by several programs matches each of
        // them.
        if (std::strcmp(sheet.name, name) == 0 && (sheet.programs & program)) return &sheet;
    }
    return nullptr;
}

// The canvas is handed over without a size; Art_Render sets it up, and the size test checks that
// it matches the sheet.
Canvas Render(const SheetInfo& sheet)
{
    Canvas canvas;
    Art_Render(sheet, &canvas);
    return canvas;
}

// The top byte is made unsigned before the shift, since a value of 128 or more shifted by 24 would
// not fit a signed int. The caller makes sure that at + 3 lies inside the data.
unsigned Le32(const std::vector<unsigned char>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<unsigned>(b[at + 3]) << 24);
}

unsigned Le16(const std::vector<unsigned char>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8);
}

// One pixel other than KEY is enough. Right and bottom are exclusive, as in the other helpers, so
// an empty rectangle has no content.
bool HasContent(const Canvas& canvas, SheetRect r)
{
    for (int y = r.top; y < r.bottom; y++) {
        for (int x = r.left; x < r.right; x++) {
            if (Canvas_Get(&canvas, x, y) != KEY) return true;
        }
    }
    return false;
}

// An empty rectangle would pass here; EveryRectangleLiesInsideItsSheet is the test that rules
// those out.
bool FullyOpaque(const Canvas& canvas, SheetRect r)
{
    for (int y = r.top; y < r.bottom; y++) {
        for (int x = r.left; x < r.right; x++) {
            if (Canvas_Get(&canvas, x, y) == KEY) return false;
        }
    }
    return true;
}

// The size comes from a alone. Of b only the left and top are used, so callers need a correct
// corner there but not a matching right and bottom.
bool SamePixels(const Canvas& canvas, SheetRect a, SheetRect b)
{
    for (int y = 0; y < a.bottom - a.top; y++) {
        for (int x = 0; x < a.right - a.left; x++) {
            if (Canvas_Get(&canvas, a.left + x, a.top + y) != Canvas_Get(&canvas, b.left + x, b.top + y)) return false;
        }
    }
    return true;
}

}  // namespace

// Sizes the programs are written against; a change here must be a change in the programs too.
TEST(SheetLayout, EverySheetTheProgramsLoadHasItsSize)
{
    struct Expected {
        const char* name;
        unsigned program;
        int width, height;
    };
    // Written out by hand instead of being taken from SHEETS, so that a size changed in the layout
    // fails here.
    const Expected EXPECTED[] = {
        {"Unit", ART_ARRANGE, 304, 240},          {"Control", ART_ARRANGE, 472, 80},
        {"SYMBOL", ART_ARRANGE, 144, 32},         {"Scroll_H", ART_ARRANGE, 200, 64},
        {"Scroll_V", ART_ARRANGE, 64, 200},       {"FREE", ART_ARRANGE, 128, 80},
        {"Volume", ART_ARRANGE, 248, 256},        {"Keyboard", ART_ARRANGE, 248, 192},
        {"Menu", ART_ARRANGE, 320, 240},          {"Tenkey", ART_ARRANGE, 136, 112},
        {"Player", ART_ARRANGE, 160, 88},         {"BMP_MONITOR", ART_VOICE, 232, 200},
        {"BMP_SLIDERFLD", ART_VOICE, 232, 152},   {"BMP_SCROLL_H", ART_VOICE, 200, 64},
        {"BMP_SCROLL_V", ART_VOICE, 64, 200},     {"BMP_KEYBOARD", ART_VOICE, 176, 144},
        {"BMP_VOICESW", ART_VOICE, 80, 32},       {"BMP_VOICEVOL", ART_VOICE, 32, 128},
        {"BMP_SYMBOL", ART_VOICE, 128, 64},       {"BMP_PRESET", ART_VOICE, 96, 216},
        {"BMP_ETCETERA", ART_VOICE, 232, 152},    {"BMP_TENKEY", ART_VOICE, 136, 112},
        {"BMP_TENKEY", ART_PLAYER, 136, 112},     {"BMP_PLAYER", ART_PLAYER, 160, 104},
        {"ICON_FILE_DRIVE", ART_ARRANGE, 16, 16}, {"ICON_FILE_CLOSE", ART_ARRANGE, 16, 16},
        {"ICON_FILE_FOLDER", ART_ARRANGE, 16, 16}, {"ICON_FILE_PCM", ART_ARRANGE, 16, 16},
        {"ICON_FILE_DVV", ART_ARRANGE, 16, 16},   {"ICON_FILE_DVN", ART_ARRANGE, 16, 16},
        {"ICON_FILE_DRIVE", ART_VOICE, 16, 16},   {"ICON_FILE_CLOSE", ART_VOICE, 16, 16},
        {"ICON_FILE_FOLDER", ART_VOICE, 16, 16},  {"ICON_FILE_PCM", ART_VOICE, 16, 16},
        {"ICON_FILE_DVV", ART_VOICE, 16, 16},     {"0", ART_ARRANGE, 32, 32},
        {"0", ART_VOICE, 32, 32},                 {"0", ART_PLAYER, 32, 32},
    };
    for (const Expected& e : EXPECTED) {
        SCOPED_TRACE(e.name);
        const SheetInfo* sheet = FindSheet(e.name, e.program);
        // Has to stop the test, as the lines below read through the pointer.
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->width, e.width);
        EXPECT_EQ(sheet->height, e.height);
        Canvas canvas = Render(*sheet);
        // The declared size and the size actually drawn are separate facts; both must match the
        // table.
        EXPECT_EQ(canvas.width, e.width);
        EXPECT_EQ(canvas.height, e.height);
    }
}

TEST(SheetLayout, EveryRectangleLiesInsideItsSheet)
{
    for (const SheetInfo& sheet : SHEETS) {
        for (int p = 0; p < sheet.piece_count; p++) {
            const SheetPiece& piece = sheet.pieces[p];
            // A count of 0 would let the loops over a piece pass without looking at anything.
            ASSERT_GE(piece.count, 1) << sheet.name << " " << piece.name;
            for (int i = 0; i < piece.count; i++) {
                // A piece describes a series of count rectangles; this gives the one at index i.
                SheetRect r = SheetPiece_At(piece, i);
                SCOPED_TRACE(std::string(sheet.name) + " " + piece.name + " #" + std::to_string(i));
                EXPECT_GE(r.left, 0);
                EXPECT_GE(r.top, 0);
                // Strictly less, so every rectangle holds at least one pixel. The right and bottom
                // edges are exclusive and may equal the sheet's size.
                EXPECT_LT(r.left, r.right);
                EXPECT_LT(r.top, r.bottom);
                EXPECT_LE(r.right, sheet.width);
                EXPECT_LE(r.bottom, sheet.height);
            }
        }
    }
}

// Within one program a resource name and type identify one sheet, and the generated files never
// collide.
TEST(SheetLayout, NamesAreUniquePerProgramAndFilesAcrossAll)
{
    std::set<std::string> files;
    for (const SheetInfo& sheet : SHEETS) {
        // insert reports false in second when the entry was already there, which names the first
        // duplicate.
        EXPECT_TRUE(files.insert(sheet.file).second) << sheet.file;
        EXPECT_TRUE(std::strcmp(sheet.type, "BITMAP") == 0 || std::strcmp(sheet.type, "ICON") == 0);
        // The slot loader refuses longer bitmap names.
        if (std::strcmp(sheet.type, "BITMAP") == 0) {
            // "BMP_SLIDERFLD", at 13 characters, is close to the limit.
            EXPECT_LE(std::strlen(sheet.name), 14u) << sheet.name;
        }
    }
    for (unsigned program : {ART_ARRANGE, ART_VOICE, ART_PLAYER}) {
        // A new set for each program, because two programs may use the same name for their own
        // sheets.
        std::set<std::string> names;
        for (const SheetInfo& sheet : SHEETS) {
            if (!(sheet.programs & program)) continue;
            // The type is part of the key, so a bitmap and an icon may share a name.
            EXPECT_TRUE(names.insert(std::string(sheet.type) + "/" + sheet.name).second) << sheet.name;
        }
    }
}

// Every rectangle a program takes from a sheet shows something, and pieces that come in several
// looks or values really differ from one another (pressed keys repeat by key colour).
TEST(SheetArt, EveryPieceIsDrawnAndItsLooksDiffer)
{
    for (const SheetInfo& sheet : SHEETS) {
        Canvas canvas = Render(sheet);
        for (int p = 0; p < sheet.piece_count; p++) {
            const SheetPiece& piece = sheet.pieces[p];
            // These two pieces are left out of the comparison only; each of their rectangles must
            // still show something.
            const bool repeats = std::strcmp(piece.name, KEYBOARD_PRESSED.name) == 0 ||
                                 std::strcmp(piece.name, VKEYS_MARK.name) == 0;
            for (int i = 0; i < piece.count; i++) {
                SCOPED_TRACE(std::string(sheet.name) + " " + piece.name + " #" + std::to_string(i));
                EXPECT_TRUE(HasContent(canvas, SheetPiece_At(piece, i)));
                // Comparing with the earlier looks alone covers each pair once: #2 is held against
                // #0 and #1.
                for (int j = 0; j < i && !repeats; j++) {
                    EXPECT_FALSE(SamePixels(canvas, SheetPiece_At(piece, i), SheetPiece_At(piece, j))) << "same as #" << j;
                }
            }
        }
    }
}

// Backgrounds are drawn on parts of the window that nothing else paints first, so any transparent
// pixel in them would show the previous frame.
TEST(SheetArt, BackgroundsAreOpaque)
{
    struct Case {
        const char* sheet;
        unsigned program;
        SheetPiece piece;
    };
    // A new background piece has to be added here by hand; nothing in the layout marks a piece as
    // one.
    const Case CASES[] = {
        {"Control", ART_ARRANGE, CONTROL_PANEL},        {"FREE", ART_ARRANGE, FREE_TILE},
        {"Unit", ART_ARRANGE, UNIT_TAB_PANEL},          {"Unit", ART_ARRANGE, UNIT_LIST_TILE},
        {"Unit", ART_ARRANGE, UNIT_TOGGLE},             {"Unit", ART_ARRANGE, UNIT_CORNER_RULER},
        {"Unit", ART_ARRANGE, UNIT_CORNER_SCROLL},      {"Unit", ART_ARRANGE, UNIT_SEPARATOR_LEFT},
        {"Unit", ART_ARRANGE, UNIT_SEPARATOR_RIGHT},    {"Unit", ART_ARRANGE, UNIT_ROW},
        {"Volume", ART_ARRANGE, VOLUME_KIND_LIST},      {"Volume", ART_ARRANGE, VOLUME_SCALE},
        {"Volume", ART_ARRANGE, VOLUME_CORNER},         {"Volume", ART_ARRANGE, VOLUME_GRAPH_TILE},
        {"Keyboard", ART_ARRANGE, KEYBOARD_TILE},       {"Menu", ART_ARRANGE, MENU_EDIT},
        {"Menu", ART_ARRANGE, MENU_PASTE},              {"Menu", ART_ARRANGE, MENU_REPEAT},
        {"Menu", ART_ARRANGE, MENU_UNIT},               {"Player", ART_ARRANGE, PLAYER_PANEL},
        {"Player", ART_ARRANGE, PLAYER_BUTTON},         {"Scroll_H", ART_ARRANGE, SCROLL_ARROW1},
        {"Scroll_H", ART_ARRANGE, SCROLL_H_TRACK},      {"Scroll_V", ART_ARRANGE, SCROLL_V_TRACK},
        {"BMP_MONITOR", ART_VOICE, MONITOR_FRAME},      {"BMP_SLIDERFLD", ART_VOICE, SLIDERFLD_ROWS},
        {"BMP_SLIDERFLD", ART_VOICE, SLIDERFLD_EDGE},   {"BMP_SLIDERFLD", ART_VOICE, SLIDERFLD_BOTTOM},
        {"BMP_KEYBOARD", ART_VOICE, VKEYS_TILE},        {"BMP_KEYBOARD", ART_VOICE, VKEYS_VELOCITY},
        {"BMP_VOICESW", ART_VOICE, VOICESW_FRAME},      {"BMP_VOICEVOL", ART_VOICE, VOICEVOL_TRACK},
        {"BMP_PRESET", ART_VOICE, PRESET_COLUMN},       {"BMP_PRESET", ART_VOICE, PRESET_COLUMN_TILE},
        {"BMP_ETCETERA", ART_VOICE, ETCETERA_RELEASE},
        {"BMP_ETCETERA", ART_VOICE, ETCETERA_PAN},      {"BMP_ETCETERA", ART_VOICE, ETCETERA_CORRECT},
        {"BMP_ETCETERA", ART_VOICE, ETCETERA_PATTERN},  {"BMP_PLAYER", ART_PLAYER, DVPLAYER_BACKGROUND},
        {"BMP_PLAYER", ART_PLAYER, DVPLAYER_PLAY},      {"BMP_PLAYER", ART_PLAYER, DVPLAYER_LOAD},
    };
    for (const Case& c : CASES) {
        const SheetInfo* sheet = FindSheet(c.sheet, c.program);
        ASSERT_NE(sheet, nullptr) << c.sheet;
        Canvas canvas = Render(*sheet);
        // Every look of the piece is checked, since a hole in a single state would show only when
        // that state is drawn.
        for (int i = 0; i < c.piece.count; i++) {
            EXPECT_TRUE(FullyOpaque(canvas, SheetPiece_At(c.piece, i))) << c.sheet << " " << c.piece.name << " #" << i;
        }
    }
}

// Frames are drawn over content that must stay visible through them.
TEST(SheetArt, FramesAreSeeThrough)
{
    struct Case {
        const char* sheet;
        unsigned program;
        SheetPiece piece;
    };
    const Case CASES[] = {
        {"Unit", ART_ARRANGE, UNIT_REORDER_FRAME},
        {"Unit", ART_ARRANGE, UNIT_CURRENT_FRAME},
        {"Menu", ART_ARRANGE, MENU_UNIT_ROW_FRAME},
        {"BMP_KEYBOARD", ART_VOICE, VKEYS_BAND},
    };
    for (const Case& c : CASES) {
        Canvas canvas = Render(*FindSheet(c.sheet, c.program));
        SheetRect r = c.piece.first;
        // The middle pixel of the first look stands for the whole inside: it must be KEY for the
        // content below to stay visible.
        EXPECT_EQ(Canvas_Get(&canvas, (r.left + r.right) / 2, (r.top + r.bottom) / 2), KEY) << c.piece.name;
    }
}

// A highlighted menu item must change what the menu shows at its place.
TEST(SheetArt, MenuHighlightsDifferFromTheItemsTheyCover)
{
    const Canvas canvas = Render(*FindSheet("Menu", ART_ARRANGE));
    // position is the item's row in the menu, counted from 0 at the top.
    struct Case {
        SheetRect menu;
        SheetPiece highlight;
        int position;
    };
    const Case CASES[] = {
        {MENU_EDIT.first, MENU_HI_COPY, 0},         {MENU_EDIT.first, MENU_HI_CLEAR, 1},
        {MENU_EDIT.first, MENU_HI_DELETE, 2},       {MENU_EDIT.first, MENU_HI_TRANSPOSE, 3},
        {MENU_EDIT.first, MENU_HI_SCOPE, 4},        {MENU_PASTE.first, MENU_HI_PASTE, 0},
        {MENU_PASTE.first, MENU_HI_INSERT, 1},      {MENU_PASTE.first, MENU_HI_SCOPE, 2},
        {MENU_REPEAT.first, MENU_HI_SET_REPEAT, 0}, {MENU_REPEAT.first, MENU_HI_SET_LAST, 1},
        {MENU_REPEAT.first, MENU_HI_CUT_REPEAT, 2}, {MENU_REPEAT.first, MENU_HI_CUT_LAST, 3},
    };
    for (const Case& c : CASES) {
        SheetRect h = c.highlight.first;
        // Items begin 8 pixels in from the menu's left and top and are 16 high, so position 3
        // starts 8 + 48 = 56 below the menu's top.
        SheetRect under = {c.menu.left + 8, c.menu.top + 8 + 16 * c.position, 0, 0};
        under.right = under.left + (h.right - h.left);
        under.bottom = under.top + (h.bottom - h.top);
        // Catches a position beyond the menu's last row, where the comparison would look at some
        // other part of the sheet and pass for the wrong reason.
        EXPECT_LE(under.bottom, c.menu.bottom) << c.highlight.name;
        EXPECT_FALSE(SamePixels(canvas, h, under)) << c.highlight.name;
    }
    for (int i = 0; i < 4; i++) {
        // The unit menu's highlights are four looks of one piece, unlike the separate pieces
        // above, so the look's index is also its row.
        SheetRect h = SheetPiece_At(MENU_HI_UNIT, i);
        SheetRect under = {MENU_UNIT.first.left + 8, MENU_UNIT.first.top + 8 + 16 * i, 0, 0};
        under.right = under.left + 112;
        under.bottom = under.top + 16;
        EXPECT_FALSE(SamePixels(canvas, h, under)) << i;
    }
}

TEST(BitmapFile, HeaderAndBottomUpRows)
{
    Canvas canvas;
    Canvas_Init(&canvas, 3, 2);  // 9 bytes of pixels a row: padded to 12
    // Two pixels in opposite corners, each with three different channel values: flipped rows,
    // mirrored columns or swapped channels would all move an expected byte.
    Canvas_Put(&canvas, 0, 0, Rgb(10, 20, 30));
    Canvas_Put(&canvas, 2, 1, Rgb(200, 100, 50));
    std::vector<unsigned char> b = Bmp_Encode(canvas);
    // 14 bytes of file header and 40 of bitmap header, then two rows of 12.
    ASSERT_EQ(b.size(), 54u + 24u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le32(b, 2), b.size());
    // Where the pixels start, directly after the two headers.
    EXPECT_EQ(Le32(b, 10), 54u);
    EXPECT_EQ(Le32(b, 14), 40u);
    EXPECT_EQ(Le32(b, 18), 3u);
    EXPECT_EQ(Le32(b, 22), 2u);  // positive: bottom-up
    EXPECT_EQ(Le16(b, 26), 1u);
    EXPECT_EQ(Le16(b, 28), 24u);
    EXPECT_EQ(Le32(b, 30), 0u);  // uncompressed
    // The size of the pixel data alone, padding included.
    EXPECT_EQ(Le32(b, 34), 24u);
    // First stored row is the bottom one; pixels are blue, green, red.
    EXPECT_EQ(b[54 + 6], 50);
    EXPECT_EQ(b[54 + 7], 100);
    EXPECT_EQ(b[54 + 8], 200);
    EXPECT_EQ(b[54 + 9], 0);  // padding
    // The second stored row starts after 12 bytes, not 9; here lies pixel (0, 0), blue first.
    EXPECT_EQ(b[54 + 12], 30);
    EXPECT_EQ(b[54 + 13], 20);
    EXPECT_EQ(b[54 + 14], 10);
}

TEST(BitmapFile, EverySheetEncodesToItsSizeAndTheSameBytesEachTime)
{
    for (const SheetInfo& sheet : SHEETS) {
        SCOPED_TRACE(sheet.file);
        std::vector<unsigned char> first = Bmp_Encode(Render(sheet));
        // Drawn again from nothing, not just encoded again, so a drawing that depended on leftover
        // memory or chance could show up as a difference.
        std::vector<unsigned char> second = Bmp_Encode(Render(sheet));
        EXPECT_EQ(first, second);
        // Makes sure the header is there before its fields are read.
        ASSERT_GE(first.size(), 54u);
        EXPECT_EQ(static_cast<int>(Le32(first, 18)), sheet.width);
        EXPECT_EQ(static_cast<int>(Le32(first, 22)), sheet.height);
        // Rounds the row up to a multiple of 4: a width of 3 gives 9 and becomes 12, a width of 16
        // gives 48 and stays.
        const unsigned row = (static_cast<unsigned>(sheet.width) * 3 + 3) & ~3u;
        EXPECT_EQ(first.size(), 54u + row * static_cast<unsigned>(sheet.height));
    }
}

// This test program embeds the player's sheets and one plain file (see tests/CMakeLists.txt).
TEST(Embedding, ProgramFindsItsSheetsAsDrawn)
{
    for (const SheetInfo& sheet : SHEETS) {
        if (!(sheet.programs & ART_PLAYER)) continue;
        SCOPED_TRACE(sheet.file);
        ResourceBlock block{};
        // Looked up by name and type, the pair that NamesAreUniquePerProgramAndFilesAcrossAll
        // keeps unique within a program.
        ASSERT_TRUE(Resource_Find(sheet.name, sheet.type, &block));
        std::vector<unsigned char> expected = Bmp_Encode(Render(sheet));
        // The sizes must agree before memcmp, which reads that many bytes from both sides.
        ASSERT_EQ(block.size, expected.size());
        EXPECT_EQ(std::memcmp(block.data, expected.data(), expected.size()), 0);
    }
    ResourceBlock block{};
    EXPECT_TRUE(Resource_Find("bmp_player", "bitmap", &block));  // lookups ignore case
    EXPECT_FALSE(Resource_Find("Unit", "BITMAP", &block));       // the composer's, not embedded here
}

TEST(Embedding, PlainFileKeepsItsExactBytes)
{
    ResourceBlock block{};
    ASSERT_TRUE(Resource_Find("EMBED_PROBE", "TEXT", &block));
    // Holds bytes that are easily lost when a file is turned into program data: a line break, a
    // zero in the middle, a quote, a backslash and values from 0x7f up. The space after \xff also
    // ends that escape.
    const char expected[] = "probe\n\0\"\\\x7f\xff end";
    // Uses sizeof because strlen would stop at the inner zero after 6 bytes; the array has 16 with
    // its own terminator, so 15 are expected.
    ASSERT_EQ(block.size, sizeof expected - 1);  // no terminating zero added
    EXPECT_EQ(std::memcmp(block.data, expected, block.size), 0);
}
