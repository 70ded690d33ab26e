// The voice editor's frame pass: input, layout, the computer keys, the single mouse focus offered
// to the controls in their fixed order, drawing of the whole client area, pacing and flip.
#include "apps/voice/voice_frame.h"

#include "apps/voice/envelope_editor.h"
#include "apps/voice/keyboard_panel.h"
#include "apps/voice/resources.h"
#include "apps/voice/voice_draw.h"
#include "apps/voice/voice_focus.h"
#include "apps/voice/voice_guard.h"
#include "apps/voice/voice_history.h"
#include "apps/voice/voice_mute.h"
#include "apps/voice/voice_shell.h"
#include "apps/voice/voice_sliders.h"
#include "apps/voice/voice_values.h"
#include "apps/voice/wave_editor.h"
#include "framework/app_shell.h"
#include "framework/draw.h"
#include "framework/frame_pace.h"
#include "framework/input.h"
#include "framework/scroll_bar.h"
#include "framework/surface.h"
#include "platform/menu.h"
#include "platform/window.h"

constexpr uint32_t FRAME_MS = 20;
constexpr uint32_t FRAME_BURST_MS = 100;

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

static FramePace g_pace;
static int g_history_menu = -1;  // what Edit › Undo and Redo show: bit 0 undo, bit 1 redo; -1 unknown
static bool g_panels_ready = false;

void VoiceFrame_Init()
{
    g_focus = VoiceFocus{};
    g_history_menu = -1;  // a new menu shows both enabled
    ValueField_Reset();
    WavePanels_Init();
    EnvelopePanel_Init();
    VoiceSliders_Init();
    KeyboardPanel_Init();
    FramePace_Start(&g_pace);
    g_panels_ready = true;
}

void VoiceFrame_Reset() { g_panels_ready = false; }

// ---- the frame ------------------------------------------------------------------------------

static void Layout(Window* window)
{
    Rect client = Window_GetClientRect(window);
    g_layout.right = client.right;
    g_layout.bottom = client.bottom;
    Window_GetCursorPos(window, &g_layout.mouse_x, &g_layout.mouse_y);
    const int b = g_layout.bottom;
    g_layout.harmonic_list = {16, 168, 216, b - 16};
    g_layout.keyboard = {496, 0, 576, b - 48};
    g_layout.velocity = {496, b - 48, 592, b};
    ScrollBar_Layout(KeyboardPanel_GetBar(), g_layout.keyboard);
    ScrollBar_Layout(WavePanels_GetHarmonicBar(), g_layout.harmonic_list);
}

// A scroll bar as a control: it holds the mouse while its update says it is in use.
static bool ScrollBarControl(ScrollBar* bar, const Rect& view)
{
    int taken = ScrollBar_Update(bar, view, g_layout.mouse_x, g_layout.mouse_y);
    g_focus.drag = taken ? 1 : 0;
    return taken != 0;
}

static bool RunControl(int control)
{
    switch (control) {
    case FOCUS_KEYBOARD_BAR: return ScrollBarControl(KeyboardPanel_GetBar(), g_layout.keyboard);
    case FOCUS_HARMONIC_BAR: return ScrollBarControl(WavePanels_GetHarmonicBar(), g_layout.harmonic_list);
    case FOCUS_HARMONICS: return Harmonics_Mouse();
    case FOCUS_VOLUME: return Volume_Mouse();
    case FOCUS_ENVELOPE: return Envelope_Mouse();
    case FOCUS_RELEASE: return ReleaseSlider_Mouse();
    case FOCUS_PAN: return PanSlider_Mouse();
    case FOCUS_CORRECT: return CorrectSlider_Mouse();
    case FOCUS_VOICE_SWITCH: return VoiceSwitch_Mouse();
    case FOCUS_VELOCITY: return Velocity_Mouse();
    case FOCUS_KEYBOARD: return Keyboard_Mouse();
    case FOCUS_OCTAVE: return Octave_Mouse();
    case FOCUS_PRESETS: return Presets_Mouse();
    case FOCUS_WAVE_AREA: return WaveArea_Mouse();
    case FOCUS_MUTE: return Mute_Mouse();
    case FOCUS_TABS: return Tabs_Mouse();
    default: return false;
    }
}

static bool Dispatch()
{
    if (g_focus.drag != 0) {
        RunControl(g_focus.focus);
        return true;
    }
    g_focus.focus = FOCUS_NONE;
    for (int control = FOCUS_KEYBOARD_BAR; control <= FOCUS_TABS; control++) {
        if (RunControl(control)) {
            g_focus.focus = control;
            return true;
        }
    }
    return false;
}

static void DrawFps()
{
    const int r = g_layout.right;
    Draw_Sprite(r - 44, 2, Piece_Rect(TENKEY_FPS), SLOT_TENKEY);
    VoiceDraw_Number({0, 0, r, g_layout.bottom}, r - 20, 2, FrameCounter_Tick(), 2);
}

static void DrawAll()
{
    WavePanels_DrawMonitor();
    WavePanels_DrawHarmonics();
    WavePanels_DrawVoiceColumn();
    EnvelopePanel_Draw();
    VoiceSliders_Draw();
    WavePanels_DrawMonitor();
    WavePanels_DrawWaveArea();
    WavePanels_DrawVoiceSwitch();
    Mute_Draw();
    VelocitySlider_Draw();
    KeyboardPanel_Draw();
    WavePanels_DrawPresets();
    DrawFps();
    const Rect pattern = Piece_Rect(ETCETERA_PATTERN);
    Draw_TileVertical({264, 256, 496, g_layout.bottom}, &pattern, 1, 0, SLOT_ETCETERA);
}

// Ctrl+Z and Ctrl+Y: undo and redo. Their letters are computer keys too; a frame that runs a
// shortcut skips the audition, so the letter starts no note.
static bool HistoryShortcut()
{
    if (!Input_KeyHeld(VK_CONTROL)) return false;
    if (Input_KeyPressed('Z')) {
        VoiceHistory_Undo();
        return true;
    }
    if (Input_KeyPressed('Y')) {
        VoiceHistory_Redo();
        return true;
    }
    return false;
}

// Edit › Undo and Redo are greyed out while there is nothing to take back or do again.
static void UpdateHistoryMenu()
{
    Menu* menu = VoiceShell_Get()->menu;
    const int now = (VoiceHistory_CanUndo() ? 1 : 0) | (VoiceHistory_CanRedo() ? 2 : 0);
    if (!menu || now == g_history_menu) return;
    Menu_EnableCommand(menu, CMD_UNDO, (now & 1) != 0);
    Menu_EnableCommand(menu, CMD_REDO, (now & 2) != 0);
    g_history_menu = now;
}

static void RunFrame(Window* window, bool force, bool paced)
{
    if (!g_panels_ready || !window) return;
    Input_Update();
    Layout(window);
    if (Input_KeyHeld(VK_CONTROL)) {
        if (Input_KeyPressed(VK_UP)) {
            Audition_ShiftOctave(true);
            force = true;
        }
        if (Input_KeyPressed(VK_DOWN)) {
            Audition_ShiftOctave(false);
            force = true;
        }
    }
    const bool shortcut = HistoryShortcut();
    if (shortcut) ValueField_Reset();  // a click before it starts no double click
    bool changed = shortcut || Audition_Keys();
    if (ValueField_SecondPress()) {
        changed = true;
    } else {
        changed |= Dispatch();
        ValueField_NotePress();
    }
    if (changed || force) DrawAll();
    if (paced) FramePace_Wait(&g_pace, FRAME_MS, FRAME_BURST_MS);  // at most 50 frames a second
    Surface_Flip(window);
    // A drag or a held button is one step, recorded when it ends.
    if (g_focus.drag == 0) VoiceHistory_Settle();
    UpdateHistoryMenu();
    VoiceGuard_UpdateTitle();
    if (g_focus.drag == 0 && ValueField_Pending()) {
        ValueField_RunPending(window);
        VoiceFrame_Run(window, true);
    }
}

void VoiceFrame_Run(Window* window, bool force) { RunFrame(window, force, true); }
void VoiceFrame_RunInput(Window* window) { RunFrame(window, false, false); }
