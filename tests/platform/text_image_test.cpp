// The text rasteriser sets whole pixels of one value inside the text's cells only; the image
// decoder reads our embedded BMP layout.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/image.h"
#include "platform/text.h"

TEST(TextTest, FixedCellsWithoutAntialiasing)
{
    TextFont* font = TextFont_Create(nullptr, 6, 12);
    ASSERT_NE(font, nullptr);
    const int width = 40, height = 16;
    std::vector<uint32_t> pixels(width * height, 0);
    EXPECT_EQ(Text_Draw(font, pixels.data(), width, height, width, 2, 2, "AB", 0x00F0F0F0), 12);
    std::set<uint32_t> values(pixels.begin(), pixels.end());
    EXPECT_EQ(values, (std::set<uint32_t>{0, 0x00F0F0F0}));
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            if (pixels[static_cast<size_t>(y * width + x)]) {
                EXPECT_TRUE(x >= 2 && x < 14 && y >= 2 && y < 14) << x << "," << y;
            }
        }
    }
    // A wide character takes two cells.
    EXPECT_EQ(Text_Draw(font, pixels.data(), width, height, width, 0, 0, "あa", 0x00FFFFFF), 18);
    // Clipped at every edge without writing outside the buffer.
    Text_Draw(font, pixels.data(), width, height, width, -3, -5, "clip me", 1);
    Text_Draw(font, pixels.data(), width, height, width, 35, 10, "xyz", 1);
    TextFont_Delete(font);
}

// A 24-bit bottom-up BMP of 2 × 2 pixels: red, green on top; blue, black below.
static std::vector<unsigned char> TinyBmp()
{
    std::vector<unsigned char> b = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,
        0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        // bottom row: blue, black, padding
        255, 0, 0, 0, 0, 0, 0, 0,
        // top row: red, green, padding
        0, 0, 255, 0, 255, 0, 0, 0,
    };
    return b;
}

TEST(ImageTest, DecodesBmpTopDown)
{
    std::vector<unsigned char> bmp = TinyBmp();
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(Image_Decode(bmp.data(), bmp.size(), &pixels, &width, &height));
    ASSERT_EQ(width, 2);
    ASSERT_EQ(height, 2);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0x00FF0000, 0x0000FF00, 0x000000FF, 0}));
}

TEST(ImageTest, RefusesBytesThatAreNoImage)
{
    const unsigned char junk[] = {'B', 'M', 1, 2, 3};
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    EXPECT_FALSE(Image_Decode(junk, sizeof(junk), &pixels, &width, &height));
    EXPECT_FALSE(Image_Decode(nullptr, 0, &pixels, &width, &height));
}
