// Slots, colour-keyed and clipped sprites, fills, tiling, text into slots and the flip.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/resource.h"
#include "framework/draw.h"
#include "framework/font.h"
#include "framework/surface.h"
#include "platform/test_hook.h"
#include "platform/window.h"
#include "tests/framework/make_bmp.h"
#include "tests/framework/test_folder.h"

namespace {
// A 16 × 16 sprite: a black (transparent) 4-pixel border around a red square; a 128 × 8 strip
// whose column x has the colour x + 1 (blue channel), for tiling.
const std::vector<unsigned char> kSprite = MakeBmp(16, 16, [](int x, int y) {
    return (x < 4 || x >= 12 || y < 4 || y >= 12) ? 0u : 0x00FF0000u;
});
const std::vector<unsigned char> kStrip = MakeBmp(128, 8, [](int x, int) { return static_cast<uint32_t>(x + 1); });

class SurfaceTest : public testing::Test {
protected:
    void SetUp() override
    {
        Resource_Register("SPRITE", "BITMAP", kSprite.data(), kSprite.size());
        Resource_Register("STRIP", "BITMAP", kStrip.data(), kStrip.size());
        Resource_Register("NAME_OF_14_CHR", "BITMAP", kSprite.data(), kSprite.size());
        Resource_Register("NAME_OF_15_CHRS", "BITMAP", kSprite.data(), kSprite.size());
        ASSERT_EQ(Surface_Init(nullptr, folder.path().c_str()), 1);
        ASSERT_EQ(Surface_CreateScreen(nullptr, 320, 200, 1), 1);
    }
    void TearDown() override
    {
        Font_Delete();
        Surface_End(nullptr);
    }
    uint32_t Back(int x, int y)
    {
        int width = 0, height = 0;
        const uint32_t* p = Surface_GetPixels(SURFACE_BACK_BUFFER, &width, &height);
        return p[static_cast<size_t>(y * width + x)];
    }
    int CountBack(uint32_t value)
    {
        int width = 0, height = 0;
        const uint32_t* p = Surface_GetPixels(SURFACE_BACK_BUFFER, &width, &height);
        int n = 0;
        for (int i = 0; i < width * height; i++) n += p[i] == value;
        return n;
    }
    TestFolder folder;
};
}  // namespace

TEST_F(SurfaceTest, LoadingChecksSlotAndName)
{
    EXPECT_EQ(Surface_LoadResource("SPRITE", 64, 0), 0);
    EXPECT_EQ(Surface_LoadResource("NAME_OF_15_CHRS", 1, 0), 0);
    EXPECT_EQ(Surface_GetSlot(1)->kind, SURFACE_EMPTY);
    EXPECT_EQ(Surface_LoadResource("NAME_OF_14_CHR", 1, 0), 1);
    EXPECT_EQ(Surface_LoadResource("SPRITE", 1, 0), 0);  // occupied
    EXPECT_STREQ(Surface_GetSlot(1)->name, "NAME_OF_14_CHR");
    EXPECT_EQ(Surface_LoadResource("MISSING", 2, 0), 0);
    const SurfaceSlot* slot = Surface_GetSlot(1);
    EXPECT_EQ(slot->kind, SURFACE_RESOURCE);
    EXPECT_EQ(slot->width, 16);
    EXPECT_EQ(slot->height, 16);
    Surface_Release(1);
    EXPECT_EQ(Surface_GetSlot(1)->kind, SURFACE_EMPTY);
    EXPECT_EQ(Surface_LoadResource("SPRITE", 1, 0), 1);

    folder.Write("sheet.bmp", std::string(kSprite.begin(), kSprite.end()));
    EXPECT_EQ(Surface_LoadFile("sheet.bmp", 3, 1), 1);
    EXPECT_EQ(Surface_GetSlot(3)->kind, SURFACE_FILE);
    EXPECT_EQ(Surface_CreateBlank(10, 10, 3, 1), 0);
    EXPECT_EQ(Surface_CreateBlank(10, 10, 4, 1), 1);
}

TEST_F(SurfaceTest, SpritesAreColourKeyedAndClipped)
{
    ASSERT_EQ(Surface_LoadResource("SPRITE", 0, 0), 1);
    Draw_Fill({0, 0, 320, 200}, 0x00000055);
    Draw_Sprite(10, 10, {0, 0, 16, 16}, 0);
    EXPECT_EQ(Back(10, 10), 0x00000055u);   // black border is transparent
    EXPECT_EQ(Back(14, 14), 0x00FF0000u);
    EXPECT_EQ(CountBack(0x00FF0000u), 64);

    // Half outside the clip: only the inside part; wholly outside: nothing.
    Draw_Fill({0, 0, 320, 200}, 0);
    Draw_SpriteClipped({100, 100, 200, 200}, 92, 100, {0, 0, 16, 16}, 0);
    EXPECT_EQ(CountBack(0x00FF0000u), 32);
    EXPECT_EQ(Back(99, 105), 0u);
    EXPECT_EQ(Back(100, 105), 0x00FF0000u);
    Draw_SpriteClipped({100, 100, 200, 200}, 300, 300, {0, 0, 16, 16}, 0);
    Draw_SpriteClipped({100, 100, 200, 200}, 60, 60, {0, 0, 16, 16}, 0);
    EXPECT_EQ(CountBack(0x00FF0000u), 32);

    // Sprites past the back buffer's edges are cut, empty and unknown slots draw nothing.
    Draw_Sprite(-8, 190, {0, 0, 16, 16}, 0);
    Draw_Sprite(5, 5, {0, 0, 16, 16}, 9);
    Draw_Sprite(5, 5, {0, 0, 16, 16}, 64);
    EXPECT_EQ(CountBack(0x00FF0000u), 32 + 4 * 6);
}

TEST_F(SurfaceTest, FillsClipToTheirRectangles)
{
    Draw_Fill({0, 0, 320, 200}, 0);
    Draw_FillClipped({10, 10, 20, 20}, {15, 0, 100, 15}, 7);
    EXPECT_EQ(CountBack(7), 5 * 5);
    Draw_FillClipped({10, 10, 20, 20}, {30, 30, 40, 40}, 8);
    EXPECT_EQ(CountBack(8), 0);
    Draw_Fill({-10, -10, 5, 5}, 9);
    EXPECT_EQ(CountBack(9), 25);
    ASSERT_EQ(Surface_CreateBlank(8, 8, 5, 1), 1);
    Draw_FillSlot({0, 0, 8, 8}, 3, 5);
    Draw_Sprite(0, 100, {0, 0, 8, 8}, 5);
    EXPECT_EQ(CountBack(3), 64);
}

// Fills one by one and in a batch leave the buffer as painted pixel by pixel: every width of the
// narrow paths, overlaps in order, rectangles across the clip and the buffer's edges, at both
// magnifications.
TEST_F(SurfaceTest, FillsAndBatchesMatchPaintingPixelByPixel)
{
    std::vector<DrawFill> fills;
    for (int w = 1; w <= 10; w++) fills.push_back({{10 * w, 5 + w, 10 * w + w, 13 + w}, static_cast<uint32_t>(w)});
    fills.push_back({{12, 8, 40, 10}, 20});        // over earlier ones
    fills.push_back({{-5, -5, 3, 30}, 21});        // off the top left
    fills.push_back({{150, 90, 400, 300}, 22});    // off the bottom right
    fills.push_back({{20, 20, 20, 40}, 23});       // empty
    fills.push_back({{2, 60, 300, 61}, 24});       // across the clip
    constexpr int W = 160, H = 100;
    for (int m : {1, 2}) {
        for (const Rect& clip : {Rect{0, 0, 320, 200}, Rect{14, 7, 155, 95}, Rect{-50, -50, 1000, 1000}}) {
            std::vector<uint32_t> painted(static_cast<size_t>(W * m * H * m), 0x55);
            for (const DrawFill& f : fills) {
                for (int y = std::max({f.rect.top, clip.top, 0}); y < std::min({f.rect.bottom, clip.bottom, H}); y++)
                    for (int x = std::max({f.rect.left, clip.left, 0}); x < std::min({f.rect.right, clip.right, W}); x++)
                        for (int i = 0; i < m * m; i++)
                            painted[static_cast<size_t>((y * m + i / m) * W * m + x * m + i % m)] = f.pixel;
            }
            Surface_End(nullptr);
            ASSERT_EQ(Surface_Init(nullptr, nullptr), 1);
            ASSERT_EQ(Surface_CreateScreen(nullptr, W, H, m), 1);
            int width = 0, height = 0;
            const uint32_t* p = Surface_GetPixels(SURFACE_BACK_BUFFER, &width, &height);
            Draw_Fill({0, 0, W, H}, 0x55);
            for (const DrawFill& f : fills) Draw_FillClipped(clip, f.rect, f.pixel);
            EXPECT_TRUE(std::equal(painted.begin(), painted.end(), p)) << "one by one, magnification " << m << ", clip " << clip.left;
            Draw_Fill({0, 0, W, H}, 0x55);
            Draw_FillBatch(clip, fills.data(), static_cast<int>(fills.size()));
            EXPECT_TRUE(std::equal(painted.begin(), painted.end(), p)) << "batch, magnification " << m << ", clip " << clip.left;
        }
    }
}

TEST_F(SurfaceTest, TilingRunsAcrossTheDestination)
{
    ASSERT_EQ(Surface_LoadResource("STRIP", 2, 0), 1);
    const Rect source = {0, 0, 128, 8};
    Draw_Fill({0, 0, 320, 200}, 0);
    Draw_TileHorizontal({10, 20, 210, 28}, &source, 1, 0, 2);
    EXPECT_EQ(Back(10, 20), 1u);      // first copy from its start
    EXPECT_EQ(Back(137, 20), 128u);
    EXPECT_EQ(Back(138, 20), 1u);     // second copy
    EXPECT_EQ(Back(209, 20), 72u);    // clipped at the right edge
    EXPECT_EQ(Back(210, 20), 0u);

    Draw_Fill({0, 0, 320, 200}, 0);
    Draw_TileHorizontal({10, 20, 210, 28}, &source, 1, 100, 2);
    EXPECT_EQ(Back(10, 20), 101u);    // the first copy starts 100 pixels left of the rectangle
    EXPECT_EQ(Back(9, 20), 0u);
    EXPECT_EQ(Back(38, 20), 1u);

    const Rect run[2] = {{0, 0, 4, 8}, {4, 0, 8, 8}};
    Draw_Fill({0, 0, 320, 200}, 0);
    Draw_TileHorizontal({0, 0, 16, 8}, run, 2, 6, 2);  // starts in the second source, 2 in
    EXPECT_EQ(Back(0, 0), 7u);
    EXPECT_EQ(Back(2, 0), 1u);
    const Rect vertical_source = {0, 0, 1, 4};
    Draw_TileVertical({50, 50, 51, 60}, &vertical_source, 1, 0, 2);
    EXPECT_EQ(Back(50, 59), 1u);

    const Rect empty = {5, 0, 5, 8};
    Draw_Fill({0, 0, 320, 200}, 0);
    Draw_TileHorizontal({0, 0, 100, 8}, &empty, 1, 0, 2);
    Draw_TileVertical({0, 0, 100, 8}, &empty, 1, 0, 2);
    EXPECT_EQ(CountBack(0), 320 * 200);
}

TEST_F(SurfaceTest, PixelFromColorKeepsBlackTransparent)
{
    EXPECT_EQ(Draw_PixelFromColor(0), 0);
    EXPECT_EQ(Draw_PixelFromColor(0x00F00000), 0x000000F0);  // RGB(0, 0, 240)
    EXPECT_EQ(Draw_PixelFromColor(0x00804020), 0x00204080);
    Surface_End(nullptr);
    EXPECT_EQ(Draw_PixelFromColor(0x00FFFFFF), -1);
}

TEST_F(SurfaceTest, TextIntoSlotsUsesTheColourAndKeepsTheKey)
{
    ASSERT_EQ(Surface_CreateBlank(152, 16, 20, 0), 1);
    Draw_TextToSlot(4, 3, "tune", 0x0080F000, 20);  // before the font exists: nothing
    int width = 0, height = 0;
    const uint32_t* p = Surface_GetPixels(20, &width, &height);
    int set = 0;
    for (int i = 0; i < width * height; i++) set += p[i] != 0;
    EXPECT_EQ(set, 0);
    Font_Create(nullptr, 6, 12);
    Draw_TextToSlot(4, 3, "tune", 0x0080F000, 20);
    Draw_TextToSlot(4, 3, "", 0x00FFFFFF, 20);
    Draw_TextToSlot(4, 3, "x", 0x00FFFFFF, 21);  // empty slot
    for (int i = 0; i < width * height; i++) {
        EXPECT_TRUE(p[i] == 0 || p[i] == 0x0000F080u);
        set += p[i] != 0;
        if (p[i]) {
            EXPECT_GE(i % width, 4);
            EXPECT_LT(i % width, 4 + 24);
        }
    }
    EXPECT_GT(set, 10);
}

// Columns drawn a row at a time leave the buffer as the same one-pixel fills in a batch: a later
// column at the same x wins, columns and rows past the clip or the buffer are cut.
TEST_F(SurfaceTest, ColumnsMatchTheirFillsInABatch)
{
    const DrawColumn columns[] = {{5, 1}, {20, 2}, {5, 3}, {-1, 4}, {159, 5}, {160, 6}, {21, 7}, {20, 8}};
    constexpr int W = 160, H = 100;
    struct Case {
        Rect clip;
        int top, bottom;
    };
    const Case cases[] = {{{0, 0, W, H}, 10, 60}, {{6, 20, 150, 40}, 10, 60}, {{-9, -9, 999, 999}, -5, 200}, {{0, 0, W, H}, 50, 50}};
    for (int m : {1, 2}) {
        Surface_End(nullptr);
        ASSERT_EQ(Surface_Init(nullptr, nullptr), 1);
        ASSERT_EQ(Surface_CreateScreen(nullptr, W, H, m), 1);
        int width = 0, height = 0;
        const uint32_t* p = Surface_GetPixels(SURFACE_BACK_BUFFER, &width, &height);
        for (const Case& c : cases) {
            std::vector<DrawFill> fills;
            for (const DrawColumn& column : columns) fills.push_back({{column.x, c.top, column.x + 1, c.bottom}, column.pixel});
            Draw_Fill({0, 0, W, H}, 0x55);
            Draw_FillBatch(c.clip, fills.data(), static_cast<int>(fills.size()));
            const std::vector<uint32_t> batch(p, p + width * height);
            Draw_Fill({0, 0, W, H}, 0x55);
            Draw_FillColumns(c.clip, c.top, c.bottom, columns, static_cast<int>(std::size(columns)));
            EXPECT_TRUE(std::equal(batch.begin(), batch.end(), p)) << "magnification " << m << ", rows " << c.top << " … " << c.bottom;
        }
    }
}

// A sprite turned into fills and drawn in a batch leaves the buffer as the keyed blit leaves it:
// runs of several colours and gaps in a column, a source partly off its sheet, a clip across the
// sprite, at both magnifications. A magnified sprite with mixed device pixels in one logical pixel,
// or more runs than room, is refused.
TEST_F(SurfaceTest, SpritesAsFillsDrawWhatTheBlitDraws)
{
    const std::vector<unsigned char> sheet = MakeBmp(8, 12, [](int x, int y) -> uint32_t {
        if ((x + y) % 5 == 0) return 0;
        return (y / 3 + x) % 2 ? 0x00112233u : 0x00445566u + static_cast<uint32_t>(x);
    });
    Resource_Register("RUNS", "BITMAP", sheet.data(), sheet.size());
    constexpr int W = 64, H = 40;
    struct Case {
        Rect source, clip;
        int x, y;
    };
    const Case cases[] = {
        {{0, 0, 8, 12}, {0, 0, W, H}, 10, 5},
        {{2, 1, 6, 12}, {0, 0, W, H}, 0, 0},
        {{-3, -2, 5, 20}, {0, 0, W, H}, 20, 10},   // partly off the sheet
        {{0, 0, 8, 12}, {13, 8, 40, 14}, 10, 5},   // clipped on every side
        {{0, 0, 8, 12}, {0, 0, W, H}, 60, 35},     // off the buffer's corner
    };
    for (int m : {1, 2}) {
        Surface_End(nullptr);
        ASSERT_EQ(Surface_Init(nullptr, nullptr), 1);
        ASSERT_EQ(Surface_CreateScreen(nullptr, W, H, m), 1);
        ASSERT_EQ(Surface_LoadResource("RUNS", 0, 0), 1);
        int width = 0, height = 0;
        const uint32_t* p = Surface_GetPixels(SURFACE_BACK_BUFFER, &width, &height);
        for (const Case& c : cases) {
            Draw_Fill({0, 0, W, H}, 0x77);
            Draw_SpriteClipped(c.clip, c.x, c.y, c.source, 0);
            const std::vector<uint32_t> blitted(p, p + width * height);
            DrawFill runs[96];
            const int count = Draw_SpriteAsFills(c.source, 0, runs, 96);
            ASSERT_GT(count, 0);
            for (int i = 0; i < count; i++) {
                Rect& r = runs[i].rect;
                r = {r.left + c.x, r.top + c.y, r.right + c.x, r.bottom + c.y};
            }
            Draw_Fill({0, 0, W, H}, 0x77);
            Draw_FillBatch(c.clip, runs, count);
            EXPECT_TRUE(std::equal(blitted.begin(), blitted.end(), p)) << "magnification " << m << ", at " << c.x << "," << c.y;
        }
        DrawFill few[4];
        EXPECT_EQ(Draw_SpriteAsFills({0, 0, 8, 12}, 0, few, 4), -1);
        EXPECT_EQ(Draw_SpriteAsFills({0, 0, 8, 12}, 9, few, 4), 0);   // empty slot: nothing to draw
    }
    // One device pixel of a magnified logical pixel differs: only a blit draws it.
    ASSERT_EQ(Surface_CreateBlank(4, 4, 1, 1), 1);
    Draw_FillSlot({0, 0, 4, 4}, 5, 1);
    int width = 0, height = 0;
    const_cast<uint32_t*>(Surface_GetPixels(1, &width, &height))[1] = 6;
    DrawFill runs[16];
    EXPECT_EQ(Draw_SpriteAsFills({0, 0, 4, 4}, 1, runs, 16), -1);
    EXPECT_EQ(Draw_SpriteAsFills({1, 0, 4, 4}, 1, runs, 16), 3);
}

TEST_F(SurfaceTest, MagnificationDoublesEverySurface)
{
    Surface_End(nullptr);
    ASSERT_EQ(Surface_Init(nullptr, nullptr), 1);
    ASSERT_EQ(Surface_CreateScreen(nullptr, 100, 50, 2), 1);
    EXPECT_EQ(Surface_GetMagnification(), 2);
    ASSERT_EQ(Surface_LoadResource("SPRITE", 0, 0), 1);
    Draw_Sprite(10, 10, {4, 4, 12, 12}, 0);
    int width = 0, height = 0;
    Surface_GetPixels(SURFACE_BACK_BUFFER, &width, &height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    EXPECT_EQ(CountBack(0x00FF0000u), 16 * 16);
    EXPECT_EQ(Back(20, 20), 0x00FF0000u);
    EXPECT_EQ(Back(19, 20), 0u);
    EXPECT_EQ(Surface_CreateScreen(nullptr, 100, 50, 3), 0);
}

// Text is part of the picture: magnified, it is the unmagnified text with each pixel doubled,
// clipped at the surface's edge like the rest.
TEST_F(SurfaceTest, MagnifiedTextIsTheSameTextDoubled)
{
    auto draw = [](int magnification, int x) {
        Surface_End(nullptr);
        Surface_Init(nullptr, nullptr);
        Surface_CreateScreen(nullptr, 100, 50, magnification);
        Surface_CreateBlank(40, 16, 20, 0);
        Font_Create(nullptr, 6, 12);
        Draw_TextToSlot(x, 2, "dv2", 0x0080F000, 20);
        int width = 0, height = 0;
        const uint32_t* p = Surface_GetPixels(20, &width, &height);
        return std::vector<uint32_t>(p, p + width * height);
    };
    const std::vector<uint32_t> plain = draw(1, 3);
    const std::vector<uint32_t> doubled = draw(2, 3);
    ASSERT_EQ(doubled.size(), 4 * plain.size());
    int set = 0, mismatches = 0;
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 80; x++) {
            mismatches += doubled[static_cast<size_t>(y * 80 + x)] != plain[static_cast<size_t>((y / 2) * 40 + x / 2)];
        }
    }
    for (uint32_t p : plain) set += p != 0;
    EXPECT_GT(set, 10);
    EXPECT_EQ(mismatches, 0);
    // Starting left of the slot, only what falls inside is drawn.
    const std::vector<uint32_t> clipped = draw(2, -6);
    const std::vector<uint32_t> shifted = draw(1, -6);
    for (int y = 0; y < 32; y++) EXPECT_EQ(clipped[static_cast<size_t>(y * 80)], shifted[static_cast<size_t>((y / 2) * 40)]);
    Font_Delete();
}

TEST_F(SurfaceTest, FlipShowsTheBackBufferInTheWindow)
{
    WindowDesc desc{"flip", 120, 80, false, nullptr, nullptr};
    Window* window = Window_Create(&desc);
    Window_Show(window, SHOW_NORMAL);
    Draw_Fill({0, 0, 320, 200}, 0);
    Draw_Fill({0, 0, 60, 80}, 0x0000FF00);
    EXPECT_EQ(Surface_Flip(window), 1);
    std::vector<uint32_t> shown;
    int width = 0, height = 0;
    ASSERT_TRUE(TestHook_GrabClient(window, &shown, &width, &height));
    EXPECT_EQ(width, 120);
    EXPECT_EQ(shown[static_cast<size_t>(10 * width + 10)], 0x0000FF00u);
    EXPECT_EQ(shown[static_cast<size_t>(10 * width + 100)], 0u);
    Surface_End(window);
    EXPECT_EQ(Surface_Flip(window), 0);
    Window_Destroy(window);
}
