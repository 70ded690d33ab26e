/*
 * Builds a word from rectangles in a surface slot, then copies it to the middle of the cleared
 * back buffer and flips. Surface_CreateScreen has to come first, and the logo stays in its slot
 * afterwards.
 */
#include "framework/splash.h"

#include "framework/draw.h"
#include "framework/surface.h"

constexpr int LOGO_WIDTH = 128;
constexpr int LOGO_HEIGHT = 16;
constexpr unsigned LOGO_EDGE = 0x00F00000;  // RGB(0, 0, 240) as 0x00BBGGRR
constexpr unsigned LOGO_FACE = 0x00F0F0F0;  // RGB(240, 240, 240)

// The word "dorvak" in bars of two pixels, 12 pixels high, one letter every 20 pixels.
static const Rect kLogo[] = {
    // d
    {14, 2, 16, 14}, {4, 6, 16, 8}, {4, 12, 16, 14}, {4, 6, 6, 14},
    // o
    {24, 6, 36, 8}, {24, 12, 36, 14}, {24, 6, 26, 14}, {34, 6, 36, 14},
    // r
    {44, 6, 46, 14}, {44, 6, 54, 8},
    // v
    {64, 6, 66, 12}, {74, 6, 76, 12}, {66, 12, 74, 14},
    // a
    {84, 6, 96, 8}, {94, 6, 96, 14}, {84, 9, 96, 11}, {84, 9, 86, 14}, {84, 12, 96, 14},
    // k
    {104, 2, 106, 14}, {106, 9, 112, 11}, {112, 6, 114, 9}, {112, 11, 116, 14},
};

void Splash_Show(Window* window, int client_width, int client_height, int slot)
{
    Draw_Fill({0, 0, client_width, client_height}, 0);
    // Surface_CreateBlank refuses an occupied slot, so its old content goes first.
    Surface_Release(slot);
    if (!Surface_CreateBlank(LOGO_WIDTH, LOGO_HEIGHT, slot, 0)) return;
    Draw_FillSlot({0, 0, LOGO_WIDTH, LOGO_HEIGHT}, 0, slot);
    const uint32_t edge = static_cast<uint32_t>(Draw_PixelFromColor(LOGO_EDGE));
    const uint32_t face = static_cast<uint32_t>(Draw_PixelFromColor(LOGO_FACE));
    for (const Rect& r : kLogo) {
        // The edge is 2 pixels wide at the left and right only. A later bar's edge can cover an
        // earlier bar's face, so the order in kLogo affects the picture.
        Draw_FillSlot({r.left - 2, r.top, r.right + 2, r.bottom}, edge, slot);
        Draw_FillSlot(r, face, slot);
    }
    // For a 640 by 480 client the logo starts at 320 - 64 = 256 and 240 - 8 = 232.
    Draw_Sprite(client_width / 2 - LOGO_WIDTH / 2, client_height / 2 - LOGO_HEIGHT / 2,
                {0, 0, LOGO_WIDTH, LOGO_HEIGHT}, slot);
    Surface_Flip(window);
}
