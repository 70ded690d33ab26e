// The tab panel above the unit list: unit mode or keyboard mode, adding a unit, selecting every
// unit, and in keyboard mode the tools and stepping the current unit. User-interface thread only.
#pragma once

struct Window;

// The add button's command: adds a unit and returns whether one was added; null does nothing.
void TabPanel_SetAddUnitCommand(bool (*command)(Window* window));
void TabPanel_Draw();
// Offered the cursor after the control panel; acts on a left press in its buttons only and
// returns whether it did.
bool TabPanel_Pointer(int x, int y);
