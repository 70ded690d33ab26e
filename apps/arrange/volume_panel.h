// The volume panel below the editor: whether it is shown, and its show/hide toggle. The layout
// reads the visibility (Panels_IsVolumeShown). User-interface thread only.
#pragma once

struct Rect;

// Hidden, as at start-up (after Panels_Init).
void VolumePanel_Init();
// The frame pass hides it while the client area is less than 328 high.
void VolumePanel_SetVisible(bool visible);
bool VolumePanel_IsVisible();
// Draws the show/hide toggle at the client area's bottom left.
void VolumePanel_DrawToggle(const Rect& client);
