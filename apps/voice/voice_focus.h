// What the voice editor's panels share within a frame: the panel layout, the single mouse focus
// and the looks of an element. The frame pass fills the layout and offers the mouse to the panels
// in turn; a panel that takes it holds the focus until its drag ends. User-interface thread only.
#pragma once

#include "platform/rect.h"

// Panel rectangles of this frame, from the client rectangle.
struct VoiceLayout {
    int right, bottom;        // client size
    int mouse_x, mouse_y;     // client coordinates
    Rect harmonic_list;
    Rect keyboard;
    Rect velocity;
};
extern VoiceLayout g_layout;

// The one mouse focus all panels share.
struct VoiceFocus {
    int focus;        // the control holding it, in the frame's dispatch order
    int drag;         // 0 nothing held, 1 left drag, 2 right button or space held
    int index;        // the point, slider or harmonic being dragged
    int mouse_x, mouse_y;  // where the drag began
    int value;        // the control's own start position
};
extern VoiceFocus g_focus;

// Looks of an element: normal, under the mouse, pressed.
enum { LOOK_NORMAL = 0, LOOK_HOVER = 1, LOOK_PRESSED = 2 };

// The mouse is on the 16 × 12 hit area of a knob whose top-left corner is (x, y).
bool VoiceFocus_KnobHit(int x, int y);
