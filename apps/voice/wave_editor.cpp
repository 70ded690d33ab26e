// The wave side of the window: the monitor with the type tabs and the wave area (the coordinate
// editor), the harmonic list and its sliders, the voice column (switch, volume, clip lamp) and the
// preset column. All show and edit the current voice; every edit refreshes the sounding tones.
#include "apps/voice/wave_editor.h"

#include "apps/voice/resources.h"
#include "apps/voice/voice_draw.h"
#include "apps/voice/voice_edit.h"
#include "apps/voice/voice_focus.h"
#include "apps/voice/wave_presets.h"
#include "engine/materials/wavegen.h"
#include "framework/draw.h"
#include "framework/input.h"
#include "framework/scroll_bar.h"

// Handles the mouse for the wave controls and draws them from the current voice. The mouse
// functions share g_focus: drag is 0 when idle, 1 while a left press is followed and 2 while a
// right press waits for its release, and a result of true means the mouse is taken. They leave
// hover and pressed states in the look variables, which the drawing functions read later. Edits go
// into the voice first and are then followed by VoiceEdit_RefreshWaves, except the voice switch,
// which changes no wave. WavePanels_DrawWaveArea also works out the clip state that
// WavePanels_DrawVoiceColumn shows.
constexpr int HARMONIC_ROW = 24;
constexpr int PRESET_COUNT = 6;
constexpr uint32_t WAVE_BACKGROUND = 0x00407800;  // RGB(0, 120, 64) as 0x00BBGGRR
constexpr uint32_t WAVE_FILL = 0x0080F000;        // RGB(0, 240, 128)

static ScrollBar g_harmonic_bar;
static int g_switch_look = LOOK_NORMAL;
// Looks are indexed like wave_points, so they are cleared as a whole when a deletion may have
// shifted the points.
static int g_point_looks[VOICE_WAVE_SLOTS];
static int g_harmonic_looks[VOICE_WAVE_SLOTS];
static int g_preset_looks[PRESET_COUNT];
static int g_volume_look = LOOK_NORMAL;
// Written by WavePanels_DrawWaveArea while it computes the columns, and kept as it was when no
// wave is drawn.
static bool g_clipped = false;
// One variable serves the harmonic sliders and the volume, since g_focus allows one drag at a
// time.
static int g_cancel_value = 0;  // what both buttons put back

static int Clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }
static bool MouseIn(const Rect& r) { return Rect_Contains(r, g_layout.mouse_x, g_layout.mouse_y); }

ScrollBar* WavePanels_GetHarmonicBar() { return &g_harmonic_bar; }

static Voice* Current() { return VoiceEdit_GetVoice(VoiceEdit_GetCurrent()); }

void WavePanels_Init()
{
    ScrollBar_Init(&g_harmonic_bar);
    ScrollBar_SetSurface(&g_harmonic_bar, SLOT_SCROLL_V, 1);
    // The bar covers all slots, also when the current wave uses fewer, and steps by one whole row.
    ScrollBar_SetLength(&g_harmonic_bar, VOICE_WAVE_SLOTS * HARMONIC_ROW);
    ScrollBar_SetSteps(&g_harmonic_bar, HARMONIC_ROW, HARMONIC_ROW);
    ScrollBar_SetOffset(&g_harmonic_bar, 0);
    g_switch_look = LOOK_NORMAL;
    g_volume_look = LOOK_NORMAL;
    for (int& look : g_point_looks) look = LOOK_NORMAL;
    for (int& look : g_harmonic_looks) look = LOOK_NORMAL;
    for (int& look : g_preset_looks) look = LOOK_NORMAL;
    g_clipped = false;
}

// ---- the voice switch -----------------------------------------------------------------------

bool VoiceSwitch_Mouse()
{
    const int mx = g_layout.mouse_x, my = g_layout.mouse_y;
    // The voice changes on release, not on the press. The position is not looked at during the
    // drag, so a release away from the button still toggles; pressing the right button as well
    // calls it off.
    if (g_focus.drag == 1) {
        if (Input_LeftHeld() && Input_RightHeld()) {
            g_focus.drag = 0;
            g_switch_look = LOOK_NORMAL;
        } else if (!Input_LeftHeld()) {
            VoiceEdit_ToggleCurrent();
            g_focus.drag = 0;
            g_switch_look = LOOK_NORMAL;
        }
        return true;
    }
    // A right press does nothing here but hold the mouse until it is let go, so it cannot act on
    // another control meanwhile.
    if (g_focus.drag == 2) {
        if (!Input_RightHeld()) g_focus.drag = 0;
        return true;
    }
    // Cleared before the area test, so the hover look goes away when the mouse leaves.
    g_switch_look = LOOK_NORMAL;
    if (mx < 240 || mx >= 256 || my < 8 || my >= 24) return false;
    g_focus.mouse_x = mx;
    g_focus.mouse_y = my;
    if (Input_LeftPressed()) {
        g_switch_look = LOOK_PRESSED;
        g_focus.drag = 1;
    } else if (Input_RightPressed()) {
        g_focus.drag = 2;
    } else {
        g_switch_look = LOOK_HOVER;
    }
    return true;
}

// ---- the coordinate editor ------------------------------------------------------------------

// The mouse as a point of the wave: x 0 … 199, y −127 … 127 (two units a pixel).
static void MousePoint(int* x, int* y)
{
    *x = Clamp(g_layout.mouse_x - 16, 0, CANVAS_WIDTH - 1);
    *y = Clamp((24 - g_layout.mouse_y + 64) * 2, -127, 127);
}

// The point under the mouse, last first; point 0 is never hit.
static int HitPoint(const Voice& voice, int x, int y)
{
    // Later points are drawn over earlier ones, so searching from the end picks the one seen on
    // top. The box is six pixels wide, but as y runs two units a pixel it is only about three
    // pixels high.
    for (int i = voice.wave_point_count - 1; i >= 1; i--) {
        const int dx = x - voice.wave_points[i].x, dy = y - voice.wave_points[i].y;
        if (dx >= -3 && dx <= 2 && dy >= -3 && dy <= 2) return i;
    }
    return -1;
}

// Closes the gap and clears the last entry. Points after index move down by one, so a caller that
// holds a later index must lower it.
static void DeletePoint(Voice* voice, int index)
{
    for (int i = index; i < VOICE_COORD_POINTS_MAX - 1; i++) voice->wave_points[i] = voice->wave_points[i + 1];
    voice->wave_points[VOICE_COORD_POINTS_MAX - 1] = {0, 0};
    voice->wave_point_count--;
}

// The point at x (a new one in x order, or the one already there with the new y); -1 if refused.
static int AddPoint(Voice* voice, int x, int y)
{
    // x 0 belongs to point 0, and the count test keeps the shift below inside the array.
    if (voice->wave_type != WAVE_COORD || voice->wave_point_count >= VOICE_COORD_POINTS_MAX || x == 0) return -1;
    int at = 0;
    while (at < voice->wave_point_count && voice->wave_points[at].x < x) at++;
    // Equal x takes over the existing point instead of adding one, which keeps x strictly
    // increasing.
    if (at < voice->wave_point_count && voice->wave_points[at].x == x) {
        voice->wave_points[at].y = y;
        return at;
    }
    // Shifted from the end so that no entry is overwritten before it is copied. With points at 0,
    // 50 and 100, a new x of 70 gets index 2 and 100 moves to 3.
    for (int i = voice->wave_point_count; i > at; i--) voice->wave_points[i] = voice->wave_points[i - 1];
    voice->wave_points[at] = {x, y};
    voice->wave_point_count++;
    return at;
}

// Moves point `index` to (x, y); the points it passes are deleted so x stays strictly
// increasing. Returns the point's index afterwards.
static int MovePoint(Voice* voice, int index, int x, int y)
{
    // Point 0 stays where it is, and no other point may move onto its x.
    if (index <= 0 || index >= voice->wave_point_count || x == 0) return index;
    if (x < voice->wave_points[index].x) {
        // Each deletion before the dragged point shifts that point down, so index follows. With x
        // at 0, 40, 60 and 90, moving index 3 to 50 deletes 60, stops at 40 and returns 2. The
        // loop ends at 1 to keep point 0.
        for (int i = index - 1; i >= 1 && voice->wave_points[i].x >= x; i--) {
            DeletePoint(voice, i);
            index--;
        }
    } else {
        while (index + 1 < voice->wave_point_count && voice->wave_points[index + 1].x <= x) DeletePoint(voice, index + 1);
    }
    voice->wave_points[index] = {x, y};
    return index;
}

// Left press grabs or adds a point and drags it, right press deletes one. Acts on coordinate waves
// alone and declines the mouse for the others.
bool WaveArea_Mouse()
{
    Voice* voice = Current();
    int x = 0, y = 0;
    MousePoint(&x, &y);
    if (g_focus.drag == 1) {
        // The type is tested again during the drag; if the voice is gone or no longer a coordinate
        // wave, the drag ends without touching its points.
        if (voice && voice->wave_type == WAVE_COORD && Input_LeftHeld()) {
            // The index must be taken back, as passing other points can lower it.
            g_focus.index = MovePoint(voice, g_focus.index, x, y);
            for (int& look : g_point_looks) look = LOOK_NORMAL;
            if (g_focus.index < VOICE_COORD_POINTS_MAX) g_point_looks[g_focus.index] = LOOK_PRESSED;
            VoiceEdit_RefreshWaves();
        } else {
            g_focus.drag = 0;
            for (int& look : g_point_looks) look = LOOK_NORMAL;
        }
        return true;
    }
    if (g_focus.drag == 2) {
        if (!Input_RightHeld()) g_focus.drag = 0;
        return true;
    }
    for (int& look : g_point_looks) look = LOOK_NORMAL;
    if (!voice || voice->wave_type != WAVE_COORD || !MouseIn({16, 24, 216, 152})) return false;
    g_focus.mouse_x = g_layout.mouse_x;
    g_focus.mouse_y = g_layout.mouse_y;
    const int hit = HitPoint(*voice, x, y);
    if (Input_LeftPressed()) {
        // A new point goes straight into the drag, so one press can both place and move it.
        const int point = hit >= 1 ? hit : AddPoint(voice, x, y);
        // A refused point still takes the press, but no drag starts.
        if (point < 0) return true;
        g_focus.index = point;
        g_point_looks[point] = LOOK_PRESSED;
        g_focus.drag = 1;
        VoiceEdit_RefreshWaves();
    } else if (Input_RightPressed()) {
        if (hit >= 1 && voice->wave_point_count > 1) {
            DeletePoint(voice, hit);
            VoiceEdit_RefreshWaves();
        }
        // Set even when nothing was hit, so the rest of the right press is swallowed until
        // release.
        g_focus.drag = 2;
    } else if (hit >= 1) {
        g_point_looks[hit] = LOOK_HOVER;
    }
    return true;
}

// ---- the type tabs --------------------------------------------------------------------------

static void SwitchType(Voice* voice, int type)
{
    // A click on the tab already shown must not replace the edited wave with the default.
    if (voice->wave_type == type) return;
    if (type == WAVE_COORD) {
        VoiceEdit_SetCoordDefault(voice, VoiceEdit_GetCurrent());
        voice->volume = 64;
    } else {
        VoiceEdit_SetOvertoneDefault(voice, VoiceEdit_GetCurrent());
        voice->volume = 32;
    }
    VoiceEdit_RefreshWaves();
}

// Takes the mouse over the whole monitor, not just the tabs. The wave area lies inside that
// rectangle, so WaveArea_Mouse has to be asked first or its presses would end here.
bool Tabs_Mouse()
{
    if (g_focus.drag != 0) {
        if (!Input_LeftHeld()) g_focus.drag = 0;
        return true;
    }
    if (!MouseIn({0, 0, 232, 168})) return false;
    Voice* voice = Current();
    if (voice && Input_LeftPressed() && MouseIn({16, 4, 144, 20})) {
        // The two tabs part at x 80: 79 selects the coordinate wave, 80 the overtones.
        SwitchType(voice, g_layout.mouse_x < 80 ? WAVE_COORD : WAVE_OVERTONE);
        g_focus.drag = 1;
    }
    return true;
}

// ---- the harmonic sliders -------------------------------------------------------------------

static int HarmonicRow(int i) { return 168 + HARMONIC_ROW * i - ScrollBar_GetOffset(&g_harmonic_bar); }
// Left edge of the value box, half a pixel per unit: −128 gives 44, 0 gives 108 and 128 gives 172.
static int HarmonicKnob(int amplitude) { return 16 + amplitude / 2 + 92; }

static void SetHarmonic(Voice* voice, int i, int amplitude)
{
    // A drag calls this even while the mouse rests, so an unchanged value skips the refresh.
    if (voice->wave_points[i].y == amplitude) return;
    voice->wave_points[i].y = amplitude;
    VoiceEdit_RefreshWaves();
}

bool Harmonics_Mouse()
{
    Voice* voice = Current();
    const bool overtone = voice && voice->wave_type == WAVE_OVERTONE;
    if (g_focus.drag == 1) {
        const int i = g_focus.index;
        if (!overtone || (Input_LeftHeld() && Input_RightHeld())) {
            // The old amplitude is put back only while the wave is still of overtones; after a
            // change of type the slot would mean something else.
            if (overtone) SetHarmonic(voice, i, g_cancel_value);
            g_focus.drag = 0;
            g_harmonic_looks[i] = LOOK_NORMAL;
            return true;
        }
        const int position = g_focus.value + 20 + g_layout.mouse_x - g_focus.mouse_x;
        // The inverse of HarmonicKnob, from the box's left edge at the press. Amplitude 50 puts
        // the box at 133; ten pixels to the right give 2 × (133 + 20 + 10 − 128) = 70. Results are
        // even, so an odd 51 becomes 50 without any movement.
        SetHarmonic(voice, i, Clamp(2 * (position - 128), -128, 128));
        // Tested after the value is set, so the position at the release still counts.
        if (!Input_LeftHeld()) {
            g_focus.drag = 0;
            g_harmonic_looks[i] = LOOK_NORMAL;
        }
        return true;
    }
    if (g_focus.drag == 2) {
        if (!Input_RightHeld()) g_focus.drag = 0;
        return true;
    }
    for (int& look : g_harmonic_looks) look = LOOK_NORMAL;
    const Rect& list = g_layout.harmonic_list;
    if (!overtone || !MouseIn(list)) return false;
    const int mx = g_layout.mouse_x, my = g_layout.mouse_y;
    const int count = voice->wave_point_count < VOICE_WAVE_SLOTS ? voice->wave_point_count : VOICE_WAVE_SLOTS;
    for (int i = 0; i < count; i++) {
        const int row = HarmonicRow(i), knob = HarmonicKnob(voice->wave_points[i].y);
        // Only the value box, 40 by 14 pixels, takes the mouse. Elsewhere in the row the function
        // declines.
        if (mx < knob || mx > knob + 39 || my < row + 5 || my > row + 18) continue;
        g_focus.index = i;
        g_focus.mouse_x = mx;
        g_focus.mouse_y = my;
        if (Input_LeftPressed()) {
            g_focus.value = knob;
            // The exact amplitude is kept beside the box position, because the position has lost
            // an odd unit and could not restore it.
            g_cancel_value = voice->wave_points[i].y;
            g_harmonic_looks[i] = LOOK_PRESSED;
            g_focus.drag = 1;
        } else if (Input_RightPressed()) {
            // Resets the harmonic at once on the press; drag 2 then just waits for the release.
            SetHarmonic(voice, i, 0);
            g_focus.drag = 2;
        } else {
            g_harmonic_looks[i] = LOOK_HOVER;
        }
        return true;
    }
    return false;
}

// ---- the volume slider ----------------------------------------------------------------------

static void SetVolume(Voice* voice, int volume)
{
    if (voice->volume == volume) return;
    voice->volume = volume;
    VoiceEdit_RefreshWaves();
}

bool Volume_Mouse()
{
    Voice* voice = Current();
    if (g_focus.drag == 1) {
        if (!voice || (Input_LeftHeld() && Input_RightHeld())) {
            if (voice) SetVolume(voice, g_cancel_value);
            g_focus.drag = 0;
            g_volume_look = LOOK_NORMAL;
            return true;
        }
        // One pixel is one unit, and moving up raises the volume: grabbed at 40, ten pixels up
        // give 50, and thirty up give 70, held to 64.
        SetVolume(voice, Clamp(g_focus.value - (g_layout.mouse_y - g_focus.mouse_y), 0, 64));
        if (!Input_LeftHeld()) {
            g_focus.drag = 0;
            g_volume_look = LOOK_NORMAL;
        }
        return true;
    }
    if (g_focus.drag == 2) {
        if (!Input_RightHeld()) g_focus.drag = 0;
        return true;
    }
    g_volume_look = LOOK_NORMAL;
    if (!voice) return false;
    // Must agree with where WavePanels_DrawVoiceColumn puts the knob: volume 64 has its top at 58,
    // volume 0 at 122.
    const int top = 122 - voice->volume;
    if (!MouseIn({240, top, 256, top + 12})) return false;
    g_focus.mouse_x = g_layout.mouse_x;
    g_focus.mouse_y = g_layout.mouse_y;
    if (Input_LeftPressed()) {
        g_focus.value = voice->volume;
        g_cancel_value = voice->volume;
        g_volume_look = LOOK_PRESSED;
        g_focus.drag = 1;
    } else if (Input_RightPressed()) {
        g_focus.drag = 2;  // no one-shot action: wait for the button
    } else {
        g_volume_look = LOOK_HOVER;
    }
    return true;
}

// ---- the presets ----------------------------------------------------------------------------

bool Presets_Mouse()
{
    if (g_focus.drag == 1) {
        // The preset pressed at the start is the one applied, wherever the button is let go.
        // Holding both buttons leaves the wave unchanged.
        const int i = g_focus.index;
        if (Input_LeftHeld() && Input_RightHeld()) {
            g_focus.drag = 0;
            g_preset_looks[i] = LOOK_NORMAL;
        } else if (!Input_LeftHeld()) {
            WavePreset_Apply(Current(), i);
            VoiceEdit_RefreshWaves();
            g_focus.drag = 0;
            g_preset_looks[i] = LOOK_NORMAL;
        }
        return true;
    }
    if (g_focus.drag == 2) {
        if (!Input_RightHeld()) g_focus.drag = 0;
        return true;
    }
    for (int& look : g_preset_looks) look = LOOK_NORMAL;
    const int mx = g_layout.mouse_x, my = g_layout.mouse_y;
    if (mx < 240 || mx >= 256 || my < 168 || my >= 168 + 16 * PRESET_COUNT) return false;
    // The range test above keeps this between 0 and 5: a mouse y of 200 gives 32 / 16 = 2.
    const int i = (my - 168) / 16;
    g_focus.index = i;
    g_focus.mouse_x = mx;
    g_focus.mouse_y = my;
    if (Input_LeftPressed()) {
        g_preset_looks[i] = LOOK_PRESSED;
        g_focus.drag = 1;
    } else if (Input_RightPressed()) {
        g_focus.drag = 2;
    } else {
        g_preset_looks[i] = LOOK_HOVER;
    }
    return true;
}

// ---- drawing --------------------------------------------------------------------------------

void WavePanels_DrawMonitor()
{
    Draw_Sprite(0, 0, Piece_Rect(MONITOR_FRAME), SLOT_MONITOR);
    const Voice* voice = Current();
    // Without a voice, or with another wave type, the frame is drawn without tabs.
    if (!voice || (voice->wave_type != WAVE_COORD && voice->wave_type != WAVE_OVERTONE)) return;
    const bool coord = voice->wave_type == WAVE_COORD;
    Draw_Sprite(16, 4, Piece_Rect(MONITOR_TAB_COORD, coord ? 1 : 0), SLOT_MONITOR);
    Draw_Sprite(88, 4, Piece_Rect(MONITOR_TAB_OSC, coord ? 0 : 1), SLOT_MONITOR);
}

void WavePanels_DrawHarmonics()
{
    const Rect& list = g_layout.harmonic_list;
    const int b = g_layout.bottom;
    const int scroll = ScrollBar_GetOffset(&g_harmonic_bar);
    const Rect rows = Piece_Rect(SLIDERFLD_ROWS);
    const Rect edge = Piece_Rect(SLIDERFLD_EDGE);
    // The background tiles get the same scroll offset as the boxes, so the two move together.
    Draw_TileVertical(list, &rows, 1, scroll, SLOT_SLIDERFLD);
    Draw_TileVertical({0, 168, 16, b - 16}, &edge, 1, scroll, SLOT_SLIDERFLD);
    Draw_Sprite(0, b - 16, Piece_Rect(SLIDERFLD_BOTTOM), SLOT_SLIDERFLD);
    ScrollBar_Draw(&g_harmonic_bar);
    const Voice* voice = Current();
    if (!voice) return;
    const int count = voice->wave_point_count < VOICE_WAVE_SLOTS ? voice->wave_point_count : VOICE_WAVE_SLOTS;
    for (int i = 0; i < count; i++) {
        const int row = 168 + HARMONIC_ROW * i - scroll;
        // Rows wholly outside the list are skipped; those partly inside are cut at its edge by the
        // clipped drawing.
        if (row + HARMONIC_ROW <= list.top || row >= list.bottom) continue;
        const int y = voice->wave_points[i].y;
        // The same position as HarmonicKnob gives; if one changes, the box seen and the box hit no
        // longer agree.
        const int knob = 16 + y / 2 + 92;
        // A pressed box looks like a normal one; only hover has its own picture.
        const int box = g_harmonic_looks[i] == LOOK_HOVER ? 1 : 0;
        Draw_SpriteClipped(list, knob, row + 5, Piece_Rect(VSYMBOL_VALUE_BOX, box), SLOT_SYMBOL);
        VoiceDraw_Number(list, knob + 12, row + 8, y, 3);
        VoiceDraw_Number(list, 24, row + 8, i + 1, 2);
    }
}

void WavePanels_DrawVoiceColumn()
{
    Draw_Sprite(232, 32, Piece_Rect(VOICEVOL_TRACK), SLOT_VOICEVOL);
    const Voice* voice = Current();
    // Without a voice the knob rests at the bottom and the number shows 0.
    const int volume = voice ? voice->volume : 0;
    Draw_Sprite(240, 122 - volume, Piece_Rect(VSYMBOL_KNOB, g_volume_look), SLOT_SYMBOL);
    VoiceDraw_Number({232, 0, 264, g_layout.bottom}, 236, 144, volume, 3);
    // Shows the state of the last wave drawn, so it is one drawing behind if this runs before
    // WavePanels_DrawWaveArea.
    Draw_Sprite(240, 40, Piece_Rect(VSYMBOL_LAMP, g_clipped ? 1 : 0), SLOT_SYMBOL);
}

void WavePanels_DrawWaveArea()
{
    const Voice* voice = Current();
    Draw_FillSlot({0, 0, CANVAS_WIDTH, CANVAS_HEIGHT}, static_cast<uint32_t>(Draw_PixelFromColor(WAVE_BACKGROUND)),
                  SLOT_WAVE_CANVAS);
    const bool coord = voice && voice->wave_type == WAVE_COORD;
    if (voice && (coord || voice->wave_type == WAVE_OVERTONE)) {
        const uint32_t fill = static_cast<uint32_t>(Draw_PixelFromColor(WAVE_FILL));
        // Must come before the column loop, since the WaveGen functions there take nothing but the
        // column. The canvas width is passed as the length, so one column is one sample.
        WaveGen_Set(voice->wave_points.get(), voice->wave_point_count, voice->volume, CANVAS_WIDTH,
                    voice->wave_resolution);
        bool clipped = false;
        for (int c = 0; c < CANVAS_WIDTH; c++) {
            const double v = coord ? WaveGen_Coord(c) : WaveGen_Overtone(c);
            if (v > 1.0 || v < -1.0) clipped = true;
            // Coordinate waves are drawn at twice the scale of overtones: 0.25 rises 32 pixels
            // above the middle row 64 for the first, 16 for the second. The column is filled from
            // there down to the bottom.
            const int h = static_cast<int>(v * (coord ? 128 : 64));
            int top = 64 - h;
            if (top < 0) top = 0;
            if (top < CANVAS_HEIGHT) Draw_FillSlot({c, top, c + 1, CANVAS_HEIGHT}, fill, SLOT_WAVE_CANVAS);
        }
        // Set after the whole loop, so one column beyond ±1 is enough to light the lamp.
        g_clipped = clipped;
    }
    Draw_Sprite(16, 24, {0, 0, CANVAS_WIDTH, CANVAS_HEIGHT}, SLOT_WAVE_CANVAS);
    // From here on the voice is known to exist, as coord is false without one.
    if (!coord) return;
    for (int i = 0; i < voice->wave_point_count && i < VOICE_COORD_POINTS_MAX; i++) {
        const Point32 p = voice->wave_points[i];
        // Undoes MousePoint's conversion and then steps back 3 pixels to centre the mark: y 64
        // lies at window row 56, and the mouse at row 56 reads as 64 again.
        Draw_Sprite(16 + p.x - 3, 24 + 64 - p.y / 2 - 3, Piece_Rect(VSYMBOL_POINT, g_point_looks[i]), SLOT_SYMBOL);
        // The coordinates are written for a hovered or dragged point, in the same corner whichever
        // point it is.
        if (g_point_looks[i] != LOOK_NORMAL) {
            VoiceDraw_SmallNumber(200, 28, p.x);
            VoiceDraw_SmallNumber(200, 36, p.y);
        }
    }
}

void WavePanels_DrawVoiceSwitch()
{
    Draw_Sprite(232, 0, Piece_Rect(VOICESW_FRAME), SLOT_VOICESW);
    const SheetPiece& letter = VoiceEdit_GetCurrent() == 0 ? VOICESW_A : VOICESW_B;
    Draw_Sprite(240, 8, Piece_Rect(letter, g_switch_look), SLOT_VOICESW);
}

void WavePanels_DrawPresets()
{
    Draw_Sprite(232, 160, Piece_Rect(PRESET_COLUMN), SLOT_PRESET);
    const Rect tile = Piece_Rect(PRESET_COLUMN_TILE);
    const Rect column = Piece_Rect(PRESET_COLUMN);
    // The tile fills what is left below the fixed column down to the bottom of the window.
    Draw_TileVertical({232, 160 + column.bottom - column.top, 264, g_layout.bottom}, &tile, 1, 0, SLOT_PRESET);
    for (int i = 0; i < PRESET_COUNT; i++) {
        // The look chooses the sheet piece, and the index then chooses the preset's picture within
        // it.
        const SheetPiece& look = g_preset_looks[i] == LOOK_PRESSED ? PRESET_PRESSED
                                 : g_preset_looks[i] == LOOK_HOVER ? PRESET_HOVER
                                                                   : PRESET_NORMAL;
        Draw_Sprite(240, 168 + 16 * i, Piece_Rect(look, i), SLOT_PRESET);
    }
}
