// The volume panel below the editor: the values of one event kind of the current unit drawn along
// the editor's time grid and written by dragging in its graph, the kind selector in its left part
// and the show/hide toggle below. The layout reads the visibility (Panels_IsVolumeShown).
// User-interface thread only.
#pragma once

#include <cstdint>

struct Rect;

// The panel's kinds, in the selector's order.
enum VolumeKind {
    VOLUME_KIND_VELOCITY = 0,
    VOLUME_KIND_PAN = 1,
    VOLUME_KIND_VOLUME = 2,
    VOLUME_KIND_PORTAMENTO = 3,
    VOLUME_KIND_COUNT = 4,
};

// Hidden and showing velocities, as at start-up (after Frame_Init).
void VolumePanel_Init();
void VolumePanel_SetVisible(bool visible);
bool VolumePanel_IsVisible();
// Hides the panel while the client area is lower than the window's smallest (328), each frame
// before the layout.
void VolumePanel_FitClient(const Rect& client);
// VolumeKind; others are ignored.
void VolumePanel_SetKind(int kind);
int VolumePanel_GetKind();
// The event kind (EVENTKIND_*) the panel shows and writes.
int32_t VolumePanel_GetEventKind();

// Frame pass, after the layout: a left press on a check box of the kind list (only while shown)
// chooses the kind; a left press on the toggle's button shows or hides the panel. Each returns
// whether it took the press.
bool VolumeKind_Pointer(int x, int y);
bool VolumeToggle_Pointer(int x, int y);
// Offered by the dispatcher while no song plays (focus 9), and called again while its gesture
// runs: with a current unit under the cursor it shows the snapped level; a left drag writes the
// level over the cells it covers, a right drag erases (velocities: also writes). Returns whether
// it took the cursor.
bool VolumeGraph_Pointer(int x, int y);

// Drawing steps, in the frame pass's order: the graph after the ruler strips; the left part and
// the toggle after the drag feedback.
void VolumePanel_DrawGraph();
void VolumePanel_Draw(const Rect& client);
