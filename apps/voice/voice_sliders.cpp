// The release, pan and correct sliders below the envelope. The release time rebuilds the
// envelopes at every change, the correct slider the steps; the pan is heard when its drag ends.
#include <cmath>
#include <cstdio>

#include "apps/voice/voice_sliders.h"

#include "apps/voice/resources.h"
#include "apps/voice/voice_draw.h"
#include "apps/voice/voice_edit.h"
#include "apps/voice/voice_focus.h"
#include "framework/draw.h"
#include "framework/input.h"

enum { SLIDER_RELEASE, SLIDER_PAN, SLIDER_CORRECT, SLIDER_COUNT };
constexpr int CORRECT_SEMITONES_X = 440, CORRECT_SEMITONES_Y = 226;  // "+7 st" above the track

static int g_looks[SLIDER_COUNT];
static int g_cancel_value = 0;  // the slider's value when its drag began

static Voice* Current() { return VoiceEdit_GetVoice(VoiceEdit_GetCurrent()); }
static int Clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

void VoiceSliders_Init()
{
    for (int& look : g_looks) look = LOOK_NORMAL;
}

// ---- the tuning as semitones and the slider's fine part ------------------------------------

void Tuning_Split(float tuning, int* semitones, int* fine)
{
    const double t = static_cast<double>(tuning);
    long n = t > 0.0 && std::isfinite(t) ? std::lround(12.0 * std::log2(t)) : 0;
    n = n < -TUNING_SEMITONES_MAX ? -TUNING_SEMITONES_MAX : n > TUNING_SEMITONES_MAX ? TUNING_SEMITONES_MAX : n;
    const double rest = n == 0 ? t : t / std::exp2(static_cast<double>(n) / 12.0);
    const double e = std::isfinite(rest) ? (rest - 1.0) * 10000.0 : 0.0;
    *semitones = static_cast<int>(n);
    *fine = e > 1e6 ? 1000000 : e < -1e6 ? -1000000 : static_cast<int>(std::lround(e));
}

float Tuning_Make(int semitones, int fine)
{
    // Without semitones exactly the slider's own 1 + e / 10000.
    const double factor = semitones == 0 ? 1.0 : std::exp2(semitones / 12.0);
    return static_cast<float>(factor * (1.0 + fine / 10000.0));
}

// The tuning as the correct slider shows it: (tuning − 1) × 10000, halves away from zero, after
// the whole semitones it is transposed by.
static int CorrectValue(float tuning)
{
    int semitones = 0, fine = 0;
    Tuning_Split(tuning, &semitones, &fine);
    return fine;
}

// One slider's value, knob and mapping; the protocol is the same for all three.
struct SliderSpec {
    int look;
    int knob_y;
    int (*get)(const Voice&);
    void (*set)(Voice*, int);         // stores the value and refreshes what it must at once
    int (*knob_x)(int value);         // the knob's left edge
    int (*from_position)(int position);
    int low, high;
    void (*right)(Voice*);            // the one-shot action, or null
    void (*drag_end)();               // after a drag ends by release, or null
};

static int ReleaseGet(const Voice& v) { return v.env_points[VOICE_RELEASE_SLOT].x; }
static void ReleaseSet(Voice* v, int x)
{
    if (v->env_points[VOICE_RELEASE_SLOT].x == x) return;
    v->env_points[VOICE_RELEASE_SLOT].x = x;
    VoiceEdit_RefreshEnvelopes();
}
static int ReleaseKnob(int x) { return 264 + x / 10 + 112; }
static int ReleaseFrom(int position) { return (position - 384) * 10; }

static int PanGet(const Voice& v) { return v.pan; }
static void PanSet(Voice* v, int pan) { v->pan = pan; }
static int PanKnob(int pan) { return 264 + pan + 80; }
static int PanFrom(int position) { return position - 352; }
static void PanReset(Voice* v)
{
    v->pan = 64;
    VoiceEdit_RefreshWaves();
}

static int CorrectGet(const Voice& v) { return CorrectValue(v.tuning); }
static void CorrectSet(Voice* v, int e)
{
    int semitones = 0, fine = 0;
    Tuning_Split(v->tuning, &semitones, &fine);
    const float tuning = Tuning_Make(semitones, e);
    if (v->tuning == tuning) return;
    v->tuning = tuning;
    VoiceEdit_RefreshSteps();
}
// A fine part beyond the slider's ends (a loaded tuning) puts the knob at the end.
static int CorrectKnob(int e) { return 264 + Clamp(e, -128, 128) / 2 + 144; }
static int CorrectFrom(int position) { return (position - 416) * 2; }
static void CorrectReset(Voice* v)
{
    v->tuning = 1.0f;
    VoiceEdit_RefreshSteps();
}

static const SliderSpec kSliders[SLIDER_COUNT] = {
    {SLIDER_RELEASE, 174, ReleaseGet, ReleaseSet, ReleaseKnob, ReleaseFrom, 1, 1000, nullptr, nullptr},
    {SLIDER_PAN, 206, PanGet, PanSet, PanKnob, PanFrom, 0, 128, PanReset, VoiceEdit_RefreshWaves},
    {SLIDER_CORRECT, 238, CorrectGet, CorrectSet, CorrectKnob, CorrectFrom, -128, 128, CorrectReset, nullptr},
};

static bool Slider_Mouse(const SliderSpec& s)
{
    Voice* voice = Current();
    int& look = g_looks[s.look];
    if (g_focus.drag == 1) {
        if (!voice) {
            g_focus.drag = 0;
        } else if (Input_LeftHeld() && Input_RightHeld()) {
            s.set(voice, g_cancel_value);
            g_focus.drag = 0;
        } else {
            const int position = g_focus.value + g_layout.mouse_x - g_focus.mouse_x;
            s.set(voice, Clamp(s.from_position(position), s.low, s.high));
            if (!Input_LeftHeld()) {
                g_focus.drag = 0;
                if (s.drag_end) s.drag_end();
            }
        }
        if (g_focus.drag == 0) look = LOOK_NORMAL;
        return true;
    }
    if (g_focus.drag == 2) {
        // A reset holds the focus only while the left button is held; otherwise the right one.
        if (s.right ? !Input_LeftHeld() : !Input_RightHeld()) g_focus.drag = 0;
        return true;
    }
    look = LOOK_NORMAL;
    if (!voice) return false;
    const int value = s.get(*voice);
    const int knob = s.knob_x(value);
    if (!VoiceFocus_KnobHit(knob, s.knob_y)) return false;
    g_focus.mouse_x = g_layout.mouse_x;
    g_focus.mouse_y = g_layout.mouse_y;
    if (Input_LeftPressed()) {
        g_focus.value = knob + 8;
        g_cancel_value = value;
        look = LOOK_PRESSED;
        g_focus.drag = 1;
    } else if (Input_RightPressed()) {
        if (s.right) s.right(voice);
        g_focus.drag = 2;
    } else {
        look = LOOK_HOVER;
    }
    return true;
}

bool ReleaseSlider_Mouse() { return Slider_Mouse(kSliders[SLIDER_RELEASE]); }
bool PanSlider_Mouse() { return Slider_Mouse(kSliders[SLIDER_PAN]); }
bool CorrectSlider_Mouse() { return Slider_Mouse(kSliders[SLIDER_CORRECT]); }

void VoiceSliders_Draw()
{
    const Voice* voice = Current();
    const int release = voice ? voice->env_points[VOICE_RELEASE_SLOT].x : 1;
    const int pan = voice ? voice->pan : 64;
    const int correct = voice ? CorrectValue(voice->tuning) : 0;

    const Rect release_panel = {264, 168, 496, 192};
    Draw_Sprite(264, 168, Piece_Rect(ETCETERA_RELEASE), SLOT_ETCETERA);
    Draw_Sprite(ReleaseKnob(release), 174, Piece_Rect(VSYMBOL_KNOB, g_looks[SLIDER_RELEASE]), SLOT_SYMBOL);
    VoiceDraw_Number(release_panel, 344, 176, release / 10, 3);

    const Rect pan_panel = {264, 192, 496, 224};
    Draw_Sprite(264, 192, Piece_Rect(ETCETERA_PAN), SLOT_ETCETERA);
    Draw_Sprite(PanKnob(pan), 206, Piece_Rect(VSYMBOL_KNOB, g_looks[SLIDER_PAN]), SLOT_SYMBOL);
    VoiceDraw_Number(pan_panel, 312, 208, pan, 3);

    const Rect correct_panel = {264, 224, 496, 256};
    Draw_Sprite(264, 224, Piece_Rect(ETCETERA_CORRECT), SLOT_ETCETERA);
    Draw_Sprite(CorrectKnob(correct), 238, Piece_Rect(VSYMBOL_KNOB, g_looks[SLIDER_CORRECT]), SLOT_SYMBOL);
    VoiceDraw_Number(correct_panel, 312, 240, correct, 3);
    int semitones = 0, fine = 0;
    if (voice) Tuning_Split(voice->tuning, &semitones, &fine);
    if (semitones != 0) {
        char text[16];
        snprintf(text, sizeof(text), "%+d st", semitones);
        VoiceDraw_Label(CORRECT_SEMITONES_X, CORRECT_SEMITONES_Y, text, LABEL_COLOR);
    }
}
