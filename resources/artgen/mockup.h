// Mock-up screens of the three programs composed from their sheets, for looking at the artwork
// as a whole (docs/artwork.md). Not used by the programs.
#pragma once

#include "resources/artgen/canvas.h"

// dvArrange's 640 × 480 client area in unit mode with the volume panel, a menu and the player.
void Art_MockupArrange(Canvas* screen);
// dvArrange in keyboard mode with the volume panel hidden, the repeat menu open.
void Art_MockupArrangeKeyboard(Canvas* screen);
// dvVoice's 592 × 400 client area.
void Art_MockupVoice(Canvas* screen);
// dvPlayer's 160 × 72 client area while a tune plays.
void Art_MockupPlayer(Canvas* screen);
