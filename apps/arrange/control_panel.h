// The control panel at the window's top: zoom, division, the song's name, beats, tempo and
// measures, and the project button. User-interface thread only.
#pragma once

struct Window;

// The project button's command (the project dialog with its follow-up); null does nothing.
void ControlPanel_SetProjectCommand(void (*command)(Window* window));
// With its values and the free area left of it.
void ControlPanel_Draw();
// Pointer handlers the frame pass offers the cursor in this order; each acts on a left press in
// its buttons only and returns whether it did.
bool ControlPanel_Pointer(int x, int y);
bool ProjectButton_Pointer(int x, int y);
