// The artwork generator: draws every sheet of sheet_layout.h and encodes it as a Windows bitmap
// file. Deterministic: the same sheet always gives the same bytes.
#pragma once

#include <vector>

#include "resources/artgen/canvas.h"
#include "resources/sheet_layout.h"

// Draws the sheet into `canvas`, which is resized to the sheet's size.
void Art_Render(const SheetInfo& sheet, Canvas* canvas);
// The picture as BMP file bytes: 24 bits per pixel, uncompressed, bottom-up rows padded to 4 bytes.
std::vector<unsigned char> Bmp_Encode(const Canvas& canvas);
// The picture as PNG file bytes: 8-bit RGBA, the key colour fully transparent, stored deflate.
std::vector<unsigned char> Png_Encode(const Canvas& canvas);

// One drawing function per kind of picture (sheets_*.cpp); the canvas already has the sheet's size.
void Art_DrawUnit(Canvas* canvas);
void Art_DrawControl(Canvas* canvas);
void Art_DrawFree(Canvas* canvas);
void Art_DrawSymbol(Canvas* canvas);
void Art_DrawVolume(Canvas* canvas);
void Art_DrawKeyboard(Canvas* canvas);
void Art_DrawMenu(Canvas* canvas);
void Art_DrawScrollH(Canvas* canvas);
void Art_DrawScrollV(Canvas* canvas);
void Art_DrawTenkey(Canvas* canvas);
void Art_DrawPlayerPanel(Canvas* canvas);
void Art_DrawDvPlayer(Canvas* canvas);
void Art_DrawMonitor(Canvas* canvas);
void Art_DrawSliderField(Canvas* canvas);
void Art_DrawVoiceKeys(Canvas* canvas);
void Art_DrawVoiceSwitch(Canvas* canvas);
void Art_DrawVoiceVolume(Canvas* canvas);
void Art_DrawVoiceSymbol(Canvas* canvas);
void Art_DrawPreset(Canvas* canvas);
void Art_DrawEtcetera(Canvas* canvas);
void Art_DrawIcon(Canvas* canvas, ArtKind kind);
