// The voice editor's frame pass and what its panels share through it: the panel layout of the
// frame, the single mouse focus, the looks of an element. User-interface thread only.
#pragma once

#include "platform/rect.h"

struct Window;

// Panel rectangles of this frame, from the client rectangle.
struct VoiceLayout {
    int right, bottom;        // client size
    int mouse_x, mouse_y;     // client coordinates
    Rect harmonic_list;
    Rect keyboard;
    Rect velocity;
};
extern VoiceLayout g_layout;

// The controls in their dispatch order.
enum VoiceControl {
    FOCUS_NONE = 0,
    FOCUS_KEYBOARD_BAR,
    FOCUS_HARMONIC_BAR,
    FOCUS_HARMONICS,
    FOCUS_VOLUME,
    FOCUS_ENVELOPE,
    FOCUS_RELEASE,
    FOCUS_PAN,
    FOCUS_CORRECT,
    FOCUS_VOICE_SWITCH,
    FOCUS_VELOCITY,
    FOCUS_KEYBOARD,
    FOCUS_OCTAVE,
    FOCUS_PRESETS,
    FOCUS_WAVE_AREA,
    FOCUS_MUTE,
    FOCUS_TABS,
};

// The one mouse focus all panels share.
struct VoiceFocus {
    int focus;        // VoiceControl
    int drag;         // 0 nothing held, 1 left drag, 2 right button or space held
    int index;        // the point, slider or harmonic being dragged
    int mouse_x, mouse_y;  // where the drag began
    int value;        // the control's own start position
};
extern VoiceFocus g_focus;

// Looks of an element: normal, under the mouse, pressed.
enum { LOOK_NORMAL = 0, LOOK_HOVER = 1, LOOK_PRESSED = 2 };

// The panels at their start state and frames on; before it (and after VoiceFrame_Reset) a frame
// does nothing.
void VoiceFrame_Init();
void VoiceFrame_Reset();
// One frame: input, layout, audition, mouse dispatch, drawing when something changed or `force`,
// pacing, flip. Nothing before the panels are ready.
void VoiceFrame_Run(Window* window, bool force);
// The frame for a key or button message: as VoiceFrame_Run without force, but it neither waits
// for the 20 ms grid nor holds up the next message with it — a note starts (and the next key is
// read) at once; moves and paints keep the pacing.
void VoiceFrame_RunInput(Window* window);
// The mouse is on the 16 × 12 hit area of a knob whose top-left corner is (x, y).
bool VoiceFrame_KnobHit(int x, int y);
