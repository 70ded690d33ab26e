// The desktop's icons: every size of the theme drawn for itself (not the 32-pixel picture
// enlarged), program icons square and opaque, file icons a page with a transparent cut corner,
// and PNG files a reader accepts (signature, header, checksums).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "resources/artgen/art.h"
#include "resources/artgen/desktop_icons.h"

namespace {
const int SIZES[] = {16, 32, 48, 64, 128, 256};

uint32_t Be32(const std::vector<unsigned char>& b, size_t at)
{
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

uint32_t Crc(const unsigned char* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; i++) {
        crc ^= data[i];
        for (int k = 0; k < 8; k++) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

// Whether `big` is `small` with each pixel repeated: a scaled copy.
bool IsEnlarged(const Canvas& small, const Canvas& big)
{
    const int f = big.width / small.width;
    for (int y = 0; y < big.height; y++) {
        for (int x = 0; x < big.width; x++) {
            if (Canvas_Get(&big, x, y) != Canvas_Get(&small, x / f, y / f)) return false;
        }
    }
    return true;
}
}  // namespace

TEST(DesktopIconTest, ProgramIconsAreOpaqueAndDrawnPerSize)
{
    for (ArtKind program : {ART_ICON_ARRANGE, ART_ICON_VOICE, ART_ICON_PLAYER}) {
        Canvas at32;
        Art_DrawProgramIcon(&at32, program, 32);
        for (int size : SIZES) {
            Canvas icon;
            Art_DrawProgramIcon(&icon, program, size);
            ASSERT_EQ(icon.width, size);
            ASSERT_EQ(icon.height, size);
            int transparent = 0;
            for (Color c : icon.pixels) transparent += c == KEY;
            EXPECT_EQ(transparent, 0) << program << " at " << size;
            if (size > 32 && size % 32 == 0) {
                EXPECT_FALSE(IsEnlarged(at32, icon)) << program << " at " << size;
            }
        }
    }
}

TEST(DesktopIconTest, FileIconsArePagesWithAFoldedCorner)
{
    for (FileIconKind kind : {FILE_ICON_DVARP, FILE_ICON_DVTUNE, FILE_ICON_DVVOICE, FILE_ICON_DVNOISE}) {
        Canvas at32;
        Art_DrawFileIcon(&at32, kind, 32);
        for (int size : SIZES) {
            Canvas icon;
            Art_DrawFileIcon(&icon, kind, size);
            ASSERT_EQ(icon.width, size);
            EXPECT_EQ(Canvas_Get(&icon, size - 1, 0), KEY) << kind << " at " << size;   // the cut corner
            EXPECT_NE(Canvas_Get(&icon, size / 2, size / 2), KEY) << kind << " at " << size;
            if (size > 32 && size % 32 == 0) {
                EXPECT_FALSE(IsEnlarged(at32, icon)) << kind << " at " << size;
            }
        }
    }
}

TEST(DesktopIconTest, PngHasItsSignatureHeaderAndChecksums)
{
    Canvas icon;
    Art_DrawFileIcon(&icon, FILE_ICON_DVARP, 48);
    const std::vector<unsigned char> png = Png_Encode(icon);
    const unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GT(png.size(), 8u + 25u + 12u);
    EXPECT_TRUE(std::equal(SIGNATURE, SIGNATURE + 8, png.begin()));
    EXPECT_EQ(Be32(png, 16), 48u);  // IHDR width, height
    EXPECT_EQ(Be32(png, 20), 48u);
    EXPECT_EQ(png[24], 8);          // bits per channel
    EXPECT_EQ(png[25], 6);          // RGBA
    // Every chunk's checksum covers its type and data; the last chunk is IEND.
    size_t at = 8;
    std::string last;
    while (at + 12 <= png.size()) {
        const uint32_t length = Be32(png, at);
        ASSERT_LE(at + 12 + length, png.size());
        EXPECT_EQ(Be32(png, at + 8 + length), Crc(png.data() + at + 4, length + 4)) << at;
        last.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size());
    EXPECT_EQ(last, "IEND");
}
