// The panels' shared layout and mouse focus, which the frame pass fills and the panels read.
#include "apps/voice/voice_focus.h"

VoiceLayout g_layout;
VoiceFocus g_focus;

bool VoiceFocus_KnobHit(int x, int y)
{
    const int mx = g_layout.mouse_x, my = g_layout.mouse_y;
    return mx >= x && mx < x + 16 && my >= y && my < y + 12;
}
