// The pointer dispatcher: offers the cursor to the drawn areas, or to the one that holds a
// gesture (apps/arrange/pointer.h), and the roll's, the keyboard's, the unit rows' and the
// selection strip's own gestures. User-interface thread only.
#pragma once

// Once per frame with the cursor in client coordinates: offers it to the areas in their order
// (the menus, the player panel, the scroll bars, the unit list, the keyboard, and while no song
// plays the roll, the marker and selection strips, the unit rows and the volume graph) or to the
// area that holds a gesture. Returns whether an area took it.
bool Editor_Dispatch(int x, int y, bool keyboard_mode);
