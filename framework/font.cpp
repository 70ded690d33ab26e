#include "framework/font.h"

#include "framework/surface.h"
#include "framework/surface_local.h"
#include "platform/text.h"

static TextFont* g_font = nullptr;

void Font_Create(const char* face, int width, int height)
{
    Font_Delete();
    int m = Surface_GetMagnification();
    g_font = TextFont_Create(face, width * m, height * m);
}

void Draw_TextToSlot(int x, int y, const char* text, uint32_t color, int slot)
{
    if (!g_font || !text || !*text || slot < 0) return;
    Surface* surface = Surface_Find(slot);
    if (!surface) return;
    int m = Surface_GetMagnification();
    Text_Draw(g_font, surface->pixels.data(), surface->width, surface->height, surface->width, x * m, y * m, text,
              Surface_PixelOf(color));
}

void Font_Delete()
{
    TextFont_Delete(g_font);
    g_font = nullptr;
}
