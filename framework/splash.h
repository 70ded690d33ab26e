// The start-up splash of the composer and the voice editor: a 128 × 16 logo centred on a black
// client area, shown until the first frame replaces it. User-interface thread only.
#pragma once

struct Window;

// Draws the logo into the blank slot `slot` (made here, 128 × 16), centres it on a black back
// buffer of the client size and presents it.
void Splash_Show(Window* window, int client_width, int client_height, int slot);
