// What the voice editor's files share: the program state, the panel layout of a frame, the single
// mouse focus, and the steps the frame pass calls in each panel.
#pragma once

#include <cstdint>

#include "apps/voice/voice_editor.h"
#include "framework/app_shell.h"
#include "framework/paths.h"
#include "framework/scroll_bar.h"
#include "platform/rect.h"

struct VoiceGlobals {
    AppShell shell;                // working folder, settings, instance, window, menu
    Window* window;                // the main window, from its creation on
    char voice_path[PATH_SIZE];
    int32_t current_voice;
    bool units_ready;
    bool audio_running;
    bool panels_ready;
};

extern VoiceGlobals g_voice;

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

// voice_editor.cpp
const char* Voice_Title();
// The text of the chosen language, for texts the message table does not hold.
const char* Voice_Text(const char* english, const char* japanese);
// The coordinate default of voice `index` (A the three-point triangle, B a single point) and the
// overtone default (31 harmonics, A with harmonic 1 at 128); volume untouched.
void VoiceEdit_SetCoordDefault(Voice* voice, int32_t index);
void VoiceEdit_SetOvertoneDefault(Voice* voice, int32_t index);
void Title_SetFile(const char* path);

// voice_frame.cpp
// One frame: input, layout, audition, mouse dispatch, drawing when something changed or `force`,
// pacing, flip. Nothing before the panels are ready.
void VoiceFrame_Run(Window* window, bool force);
// The frame for a key or button message: as VoiceFrame_Run without force, but it neither waits
// for the 20 ms grid nor holds up the next message with it — a note starts (and the next key is
// read) at once; moves and paints keep the pacing.
void VoiceFrame_RunInput(Window* window);
bool VoicePanels_LoadBitmaps();
void VoicePanels_Init();
// Large digits of the digit sheet, clipped; small digits of the symbol sheet, not clipped.
void Draw_Number(const Rect& clip, int x, int y, int value, int digits);
void Draw_SmallNumber(int x, int y, int value);
// The mouse is on the 16 × 12 hit area of a knob whose top-left corner is (x, y).
bool Knob_Hit(int x, int y);
// A short line of text in the program's font, top-left at (x, y), colour 0x00BBGGRR.
constexpr uint32_t LABEL_COLOR = 0x00C8C8C8;
void Draw_Label(int x, int y, const char* text, uint32_t color);

// wave_editor.cpp: the wave monitor, harmonic list, voice column and presets.
void WavePanels_Init();
ScrollBar* WavePanels_GetHarmonicBar();
bool VoiceSwitch_Mouse();
void WavePanels_DrawMonitor();
void WavePanels_DrawHarmonics();
void WavePanels_DrawVoiceColumn();
void WavePanels_DrawWaveArea();
void WavePanels_DrawVoiceSwitch();
void WavePanels_DrawPresets();
// The controls of the dispatch: each takes the mouse (true) or declines.
bool Harmonics_Mouse();
bool Volume_Mouse();
bool Presets_Mouse();
bool WaveArea_Mouse();
bool Tabs_Mouse();

// wave_presets.cpp
enum { PRESET_SINE, PRESET_TRIANGLE, PRESET_SAWTOOTH, PRESET_SQUARE, PRESET_RANDOM, PRESET_FLIP };
// Applies `preset` to the voice as its wave type asks (coordinate or overtone); other types keep.
void WavePreset_Apply(Voice* voice, int preset);
// low … high from the unseeded standard generator, after skipping (local seconds mod 10) draws.
int Random_Range(int low, int high);
// Tests: the seconds Random_Range reads instead of the clock (-1 the clock again).
void Random_FixSeconds(int seconds);

// envelope_editor.cpp and voice_sliders.cpp
void EnvelopePanel_Init();
void EnvelopePanel_Draw();
bool Envelope_Mouse();
// Hundredths of a second per column of the envelope view: 1 while the envelope is shorter than
// two seconds, else enough to show it whole; held while a point is dragged.
int Envelope_Scale(const Voice& voice);
// The slot of the current voice's envelope point under the mouse, or -1.
int Envelope_PointAt();
void VoiceSliders_Init();
void VoiceSliders_Draw();
// A tuning as whole semitones (−24 … 24, the nearest) and the correct slider's fine part
// e = (rest − 1) × 10000 rounded; and back: 2^(semitones / 12) × (1 + e / 10000) as a float,
// exactly the slider's 1 + e / 10000 without semitones.
constexpr int TUNING_SEMITONES_MAX = 24;
void Tuning_Split(float tuning, int* semitones, int* fine);
float Tuning_Make(int semitones, int fine);
bool ReleaseSlider_Mouse();
bool PanSlider_Mouse();
bool CorrectSlider_Mouse();

// voice_mute.cpp: A or B heard alone while playing; not saved.
void VoiceMute_Reset();
bool VoiceMute_IsMuted(int32_t voice);
// Mutes or unmutes voice `voice` (0 or 1) and rebuilds the waves, so sounding notes follow.
void VoiceMute_Set(int32_t voice, bool muted);
// OpSound_RefreshUnit with the muted voices' waves built silent.
bool VoiceMute_Refresh(UnitRecord* unit, int32_t parts);
bool Mute_Mouse();
void Mute_Draw();

// keyboard_panel.cpp
void KeyboardPanel_Init();
// The computer keys' table; velocity 104.
void Audition_Init();
ScrollBar* KeyboardPanel_GetBar();
bool Audition_Keys();
void Audition_StopAll();
void Audition_ShiftOctave(bool up);
bool Velocity_Mouse();
bool Keyboard_Mouse();
bool Octave_Mouse();
void VelocitySlider_Draw();
void KeyboardPanel_Draw();
