// Icons for the desktop's icon theme: the three programs and the four file types, at any of the
// theme's sizes (16 … 256). Deterministic, like the sheets.
#pragma once

#include "resources/artgen/canvas.h"
#include "resources/sheet_layout.h"

enum FileIconKind { FILE_ICON_DVARP, FILE_ICON_DVTUNE, FILE_ICON_DVVOICE, FILE_ICON_DVNOISE };

// `program` is ART_ICON_ARRANGE, ART_ICON_VOICE or ART_ICON_PLAYER; the canvas becomes size × size.
void Art_DrawProgramIcon(Canvas* canvas, ArtKind program, int size);
void Art_DrawFileIcon(Canvas* canvas, FileIconKind kind, int size);
