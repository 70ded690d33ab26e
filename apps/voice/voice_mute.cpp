// The mute toggles: hearing A or B alone while playing in the editor (VoiceEdit_SetMuted).
#include "apps/voice/voice_mute.h"

#include "apps/voice/resources.h"
#include "apps/voice/voice_draw.h"
#include "apps/voice/voice_edit.h"
#include "apps/voice/voice_focus.h"
#include "framework/draw.h"
#include "framework/input.h"

constexpr int MUTE_TOP = 4, MUTE_SIZE = 16;
constexpr int MUTE_LEFT[2] = {180, 198};
constexpr int MUTE_LABEL_X = 153, MUTE_LABEL_Y = 6;
constexpr uint32_t MUTE_CROSS = 0x000000E0;  // red, 0x00BBGGRR

static int g_looks[2] = {LOOK_NORMAL, LOOK_NORMAL};

void VoiceMute_Reset()
{
    VoiceEdit_ClearMutes();
    g_looks[0] = g_looks[1] = LOOK_NORMAL;
}

// The toggle under the mouse, or -1. Right and bottom edges are exclusive: A covers x 180 to 195,
// B 198 to 213, and the two columns between them hit neither.
static int HitToggle()
{
    const int mx = g_layout.mouse_x, my = g_layout.mouse_y;
    if (my < MUTE_TOP || my >= MUTE_TOP + MUTE_SIZE) return -1;
    for (int v = 0; v < 2; v++) {
        if (mx >= MUTE_LEFT[v] && mx < MUTE_LEFT[v] + MUTE_SIZE) return v;
    }
    return -1;
}

bool Mute_Mouse()
{
    // While a button is held the focus stays here wherever the mouse goes, and one press toggles
    // once. The index stored at the press tells which look to restore.
    if (g_focus.drag != 0) {
        if (!Input_LeftHeld() && !Input_RightHeld()) {
            g_focus.drag = 0;
            g_looks[g_focus.index] = LOOK_NORMAL;
        }
        return true;
    }
    // Cleared before the hit test, so the hover look goes when the mouse leaves.
    g_looks[0] = g_looks[1] = LOOK_NORMAL;
    const int v = HitToggle();
    if (v < 0) return false;
    g_focus.index = v;
    if (Input_LeftPressed()) {
        VoiceEdit_SetMuted(v, !VoiceEdit_IsMuted(v));
        g_looks[v] = LOOK_PRESSED;
        g_focus.drag = 1;
    } else if (Input_RightPressed()) {
        // A right press mutes nothing but holds the focus until release.
        g_focus.drag = 2;
    } else {
        g_looks[v] = LOOK_HOVER;
    }
    return true;
}

void Mute_Draw()
{
    VoiceDraw_Label(MUTE_LABEL_X, MUTE_LABEL_Y, "MUTE", LABEL_COLOR);
    const uint32_t cross = static_cast<uint32_t>(Draw_PixelFromColor(MUTE_CROSS));
    for (int v = 0; v < 2; v++) {
        const int x = MUTE_LEFT[v];
        Draw_Sprite(x, MUTE_TOP, Piece_Rect(v == 0 ? VOICESW_A : VOICESW_B, g_looks[v]), SLOT_VOICESW);
        if (!VoiceEdit_IsMuted(v)) continue;
        // A red cross over the letter of a voice that is not heard.
        for (int i = 1; i < MUTE_SIZE - 1; i++) {
            Draw_Fill({x + i, MUTE_TOP + i, x + i + 1, MUTE_TOP + i + 2}, cross);
            Draw_Fill({x + MUTE_SIZE - 1 - i, MUTE_TOP + i, x + MUTE_SIZE - i, MUTE_TOP + i + 2}, cross);
        }
    }
}
