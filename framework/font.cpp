#include "framework/font.h"

#include <cstddef>
#include <vector>

#include "framework/surface.h"
#include "framework/surface_local.h"
#include "platform/text.h"

static TextFont* g_font = nullptr;
static int g_cell_width = 0, g_cell_height = 0;
static std::vector<uint32_t> g_scratch;

// Marks scratch pixels the text left alone; drawing colours have a clear top byte.
constexpr uint32_t UNTOUCHED = 0xFF000000u;

void Font_Create(const char* face, int width, int height)
{
    Font_Delete();
    g_font = TextFont_Create(face, width, height);
    g_cell_width = width;
    g_cell_height = height;
}

// On a magnified surface the text is drawn at its own size and every pixel doubled, like the
// artwork, so both look the same at either magnification.
static void DrawMagnified(Surface* surface, int m, int x, int y, const char* text, uint32_t pixel)
{
    int characters = 0;
    for (const char* p = text; *p; p++) {
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) characters++;
    }
    const int width = characters * 2 * g_cell_width;  // wide characters take two cells
    const int height = g_cell_height;
    if (width <= 0 || height <= 0) return;
    g_scratch.assign(static_cast<size_t>(width) * static_cast<size_t>(height), UNTOUCHED);
    Text_Draw(g_font, g_scratch.data(), width, height, width, 0, 0, text, pixel);
    for (int row = 0; row < height; row++) {
        for (int column = 0; column < width; column++) {
            if (g_scratch[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)] != pixel) continue;
            for (int d = 0; d < m * m; d++) {
                const int sx = (x + column) * m + d % m, sy = (y + row) * m + d / m;
                if (sx < 0 || sy < 0 || sx >= surface->width || sy >= surface->height) continue;
                surface->pixels[static_cast<size_t>(sy) * static_cast<size_t>(surface->width) + static_cast<size_t>(sx)] = pixel;
            }
        }
    }
}

void Draw_TextToSlot(int x, int y, const char* text, uint32_t color, int slot)
{
    if (!g_font || !text || !*text || slot < 0) return;
    Surface* surface = Surface_Find(slot);
    if (!surface) return;
    int m = Surface_GetMagnification();
    uint32_t pixel = Surface_PixelOf(color);
    if (m > 1) {
        DrawMagnified(surface, m, x, y, text, pixel);
        return;
    }
    Text_Draw(g_font, surface->pixels.data(), surface->width, surface->height, surface->width, x, y, text, pixel);
}

void Font_Delete()
{
    TextFont_Delete(g_font);
    g_font = nullptr;
}
