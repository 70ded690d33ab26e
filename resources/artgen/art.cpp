/*
 * Turns a sheet description into pixels, and pixels into the bytes of a bitmap file. Art_Render
 * prepares the canvas and hands it to the one drawing function that sheet.art selects. Bmp_Encode
 * then reads a finished canvas pixel by pixel and builds the whole file in memory, with the PutLe
 * helpers writing its multi-byte fields. The two steps share only the canvas, so any canvas can be
 * encoded, not just a rendered sheet.
 */
#include "resources/artgen/art.h"

void Art_Render(const SheetInfo& sheet, Canvas* canvas)
{
    // Must come first: the drawing functions receive only the canvas and take their size from it.
    // It also resets every pixel to KEY, so nothing of an earlier picture survives in a reused
    // canvas.
    Canvas_Init(canvas, sheet.width, sheet.height);
    switch (sheet.art) {
    case ART_UNIT: Art_DrawUnit(canvas); break;
    case ART_CONTROL: Art_DrawControl(canvas); break;
    case ART_FREE: Art_DrawFree(canvas); break;
    case ART_SYMBOL: Art_DrawSymbol(canvas); break;
    case ART_SCROLL_H: Art_DrawScrollH(canvas); break;
    case ART_SCROLL_V: Art_DrawScrollV(canvas); break;
    case ART_VOLUME: Art_DrawVolume(canvas); break;
    case ART_KEYBOARD: Art_DrawKeyboard(canvas); break;
    case ART_MENU: Art_DrawMenu(canvas); break;
    case ART_TENKEY: Art_DrawTenkey(canvas); break;
    case ART_PLAYER_PANEL: Art_DrawPlayerPanel(canvas); break;
    case ART_MONITOR: Art_DrawMonitor(canvas); break;
    case ART_SLIDERFLD: Art_DrawSliderField(canvas); break;
    case ART_VKEYS: Art_DrawVoiceKeys(canvas); break;
    case ART_VOICESW: Art_DrawVoiceSwitch(canvas); break;
    case ART_VOICEVOL: Art_DrawVoiceVolume(canvas); break;
    case ART_VSYMBOL: Art_DrawVoiceSymbol(canvas); break;
    case ART_PRESET: Art_DrawPreset(canvas); break;
    case ART_ETCETERA: Art_DrawEtcetera(canvas); break;
    case ART_DVPLAYER: Art_DrawDvPlayer(canvas); break;
    // The icon kinds share one drawing function, so the kind is passed along for it to tell them
    // apart.
    case ART_ICON_DRIVE:
    case ART_ICON_CLOSE:
    case ART_ICON_FOLDER:
    case ART_ICON_PCM:
    case ART_ICON_DVV:
    case ART_ICON_DVN:
    case ART_ICON_ARRANGE:
    case ART_ICON_VOICE:
    case ART_ICON_PLAYER: Art_DrawIcon(canvas, sheet.art); break;
    }
}

// Shifts and masks fix the byte order whatever the host's own is: 0x1234 is appended as 34 12.
// Bits above the low 16 are dropped.
static void PutLe16(std::vector<unsigned char>* out, unsigned value)
{
    out->push_back(static_cast<unsigned char>(value & 255));
    out->push_back(static_cast<unsigned char>((value >> 8) & 255));
}

static void PutLe32(std::vector<unsigned char>* out, unsigned value)
{
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}

std::vector<unsigned char> Bmp_Encode(const Canvas& canvas)
{
    // Rounds the row up to a multiple of 4: a width of 5 gives 15 + 3 = 18, masked down to 16,
    // while a width of 4 stays at 12.
    const unsigned row_bytes = (static_cast<unsigned>(canvas.width) * 3 + 3) & ~3u;
    const unsigned image_bytes = row_bytes * static_cast<unsigned>(canvas.height);
    // File header plus info header. With no palette in between, this is also the offset of the
    // first pixel.
    const unsigned header_bytes = 14 + 40;
    std::vector<unsigned char> out;
    out.reserve(header_bytes + image_bytes);
    // File header.
    out.push_back('B');
    out.push_back('M');
    PutLe32(&out, header_bytes + image_bytes);
    PutLe32(&out, 0);
    PutLe32(&out, header_bytes);
    // Info header: positive height means bottom-up rows.
    PutLe32(&out, 40);
    PutLe32(&out, static_cast<unsigned>(canvas.width));
    PutLe32(&out, static_cast<unsigned>(canvas.height));
    PutLe16(&out, 1);     // planes
    PutLe16(&out, 24);    // bits per pixel
    PutLe32(&out, 0);     // no compression
    PutLe32(&out, image_bytes);
    // The field counts pixels per metre: 72 / 0.0254 is about 2835.
    PutLe32(&out, 2835);  // 72 dots per inch
    PutLe32(&out, 2835);
    PutLe32(&out, 0);
    PutLe32(&out, 0);
    for (int y = canvas.height - 1; y >= 0; y--) {
        for (int x = 0; x < canvas.width; x++) {
            Color c = Canvas_Get(&canvas, x, y);
            // Color holds red in its high byte, but the format wants blue, green, red, so the
            // lowest byte goes first. KEY comes out as plain black.
            out.push_back(static_cast<unsigned char>(c & 255));
            out.push_back(static_cast<unsigned char>((c >> 8) & 255));
            out.push_back(static_cast<unsigned char>((c >> 16) & 255));
        }
        for (unsigned pad = static_cast<unsigned>(canvas.width) * 3; pad < row_bytes; pad++) out.push_back(0);
    }
    return out;
}
