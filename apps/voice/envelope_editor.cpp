// The envelope panel: the current voice's attack points as a filled curve over two seconds, one
// column per 1/100 s, with their markers, added, dragged and deleted with the mouse. Each slot's
// x is the length of the segment that ends at it, so a point carries the later ones along.
// A longer envelope is shown whole: the view then spans a whole multiple of two seconds, one
// column per that many hundredths, with its seconds marked, and a drag keeps every point in it.
#include <cstdio>

#include "apps/voice/envelope_editor.h"

#include "apps/voice/resources.h"
#include "apps/voice/voice_draw.h"
#include "apps/voice/voice_edit.h"
#include "apps/voice/voice_focus.h"
#include "framework/draw.h"
#include "framework/input.h"

constexpr uint32_t ENVELOPE_BACKGROUND = 0x00004078;  // RGB(120, 64, 0) as 0x00BBGGRR
constexpr uint32_t ENVELOPE_FILL = 0x000080F0;        // RGB(240, 128, 0)
constexpr int ENVELOPE_LEFT = 280, ENVELOPE_BOTTOM = 152;

constexpr int ENVELOPE_SEGMENT_MAX = CANVAS_WIDTH;  // a segment's length, as one drag can set it
constexpr uint32_t ENVELOPE_MARK = 0x00F0F0F0;       // the seconds marks
constexpr int ENVELOPE_SECONDS_X = 352, ENVELOPE_SECONDS_Y = 6;  // the view's length

static int g_looks[VOICE_ATTACK_SLOTS];
static int g_start_time = 0, g_start_level = 0;  // the dragged point when the drag began
static int g_drag_scale = 0;                     // the view's scale while a drag holds it, else 0

static Voice* Current() { return VoiceEdit_GetVoice(VoiceEdit_GetCurrent()); }
static int Clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }
static bool Unused(const Point32& p) { return p.x == 0 && p.y == 0; }

void EnvelopePanel_Init()
{
    for (int& look : g_looks) look = LOOK_NORMAL;
    g_drag_scale = 0;
}

// ---- the view -------------------------------------------------------------------------------

// Sum of the lengths of slots 0 … slot − 1.
static int TimeBefore(const Voice& voice, int slot)
{
    int time = 0;
    for (int s = 0; s < slot; s++) time += voice.env_points[s].x;
    return time;
}

int Envelope_Scale(const Voice& voice)
{
    if (g_drag_scale > 0) return g_drag_scale;
    const int total = TimeBefore(voice, VOICE_ATTACK_SLOTS);
    return total < 0 ? 1 : total / CANVAS_WIDTH + 1;
}

// ---- editing --------------------------------------------------------------------------------

static bool Envelope_HitPoint(const Voice& voice, int slot)
{
    if (slot > 0 && Unused(voice.env_points[slot])) return false;
    const int px = ENVELOPE_LEFT + TimeBefore(voice, slot + 1) / Envelope_Scale(voice);
    const int py = ENVELOPE_BOTTOM - voice.env_points[slot].y;
    const int dx = g_layout.mouse_x - px, dy = g_layout.mouse_y - py;
    return dx >= -3 && dx <= 2 && dy >= -3 && dy <= 2;
}

// Inserts a point at the mouse's time and level; the point after it keeps its place in time.
// Returns its slot, or -1 when all slots are used or a point already has that time.
static int Envelope_AddPoint(Voice* voice, int mx, int my)
{
    Point32* e = voice->env_points.get();
    int count = 1;
    while (count < VOICE_ATTACK_SLOTS && e[count].x != 0) count++;
    if (count >= VOICE_ATTACK_SLOTS) return -1;
    const int t = (mx - ENVELOPE_LEFT) * Envelope_Scale(*voice), level = ENVELOPE_BOTTOM - my;
    int at = count, time = 0, previous = 0;
    for (int s = 0; s < count; s++) {
        time += e[s].x;
        if (time == t) return -1;
        if (time > t) {
            at = s;
            break;
        }
        previous = time;
    }
    const int x = at == 0 ? t : t - previous;
    if (at < count && e[at].x != 0) e[at].x -= x;
    for (int s = VOICE_ATTACK_SLOTS - 1; s > at; s--) e[s] = e[s - 1];
    e[at] = {x, level};
    return at;
}

// Deletes a point unless it is the only one; the later slots move down.
static void Envelope_DeletePoint(Voice* voice, int slot)
{
    Point32* e = voice->env_points.get();
    int count = 1;
    while (count < VOICE_ATTACK_SLOTS && (count == slot || !Unused(e[count]))) count++;
    if (count <= 1 || slot >= count) return;
    for (int s = slot; s < VOICE_ATTACK_SLOTS - 1; s++) e[s] = e[s + 1];
    e[VOICE_ATTACK_SLOTS - 1] = {0, 0};
}

// Moves the point in `slot` to `time` (from the envelope's start) and `level`; the later points
// move along, and none of them leaves the view.
static void Envelope_MovePoint(Voice* voice, int slot, int time, int level, bool final)
{
    const int y = Clamp(level, 0, 128);
    const int before = TimeBefore(*voice, slot);
    const int later = TimeBefore(*voice, VOICE_ATTACK_SLOTS) - TimeBefore(*voice, slot + 1);
    int room = CANVAS_WIDTH * Envelope_Scale(*voice) - before - later;
    room = room < 0 ? 0 : room > ENVELOPE_SEGMENT_MAX ? ENVELOPE_SEGMENT_MAX : room;
    const int x = Clamp(time - before, 0, room);
    voice->env_points[slot] = {x, y};
    if (final && slot != 0 && x == 0) Envelope_DeletePoint(voice, slot);
}

static bool InArea(int mx, int my)
{
    return mx >= ENVELOPE_LEFT && mx < ENVELOPE_LEFT + CANVAS_WIDTH && my >= ENVELOPE_BOTTOM - CANVAS_HEIGHT &&
           my < ENVELOPE_BOTTOM;
}

int Envelope_PointAt()
{
    const Voice* voice = Current();
    if (!voice || !InArea(g_layout.mouse_x, g_layout.mouse_y)) return -1;
    for (int slot = 0; slot < VOICE_ATTACK_SLOTS; slot++) {
        if (Envelope_HitPoint(*voice, slot)) return slot;
    }
    return -1;
}

bool Envelope_Mouse()
{
    Voice* voice = Current();
    const int mx = g_layout.mouse_x, my = g_layout.mouse_y;
    if (g_focus.drag == 1) {
        const int slot = g_focus.index;
        if (voice && Input_LeftHeld() && Input_RightHeld()) {
            Envelope_MovePoint(voice, slot, g_start_time, g_start_level, true);
            g_focus.drag = 0;
        } else if (voice) {
            const bool held = Input_LeftHeld();
            const int time = g_start_time + (mx - g_focus.mouse_x) * Envelope_Scale(*voice);
            Envelope_MovePoint(voice, slot, time, g_start_level - (my - g_focus.mouse_y), !held);
            if (!held) g_focus.drag = 0;
        } else {
            g_focus.drag = 0;
        }
        if (g_focus.drag == 0) {
            g_looks[slot] = LOOK_NORMAL;
            g_drag_scale = 0;  // the view fits the envelope as the drag left it
        }
        VoiceEdit_RefreshEnvelopes();
        return true;
    }
    if (g_focus.drag == 2) {
        if (!Input_RightHeld()) g_focus.drag = 0;
        return true;
    }
    for (int& look : g_looks) look = LOOK_NORMAL;
    if (!voice || !InArea(mx, my)) return false;
    int slot = 0;
    while (slot < VOICE_ATTACK_SLOTS && !Envelope_HitPoint(*voice, slot)) slot++;
    const bool hit = slot < VOICE_ATTACK_SLOTS;
    if (!hit) {
        if (!Input_LeftPressed()) return false;
        slot = Envelope_AddPoint(voice, mx, my);
        if (slot < 0) return false;
        VoiceEdit_RefreshEnvelopes();
    }
    g_focus.mouse_x = mx;
    g_focus.mouse_y = my;
    if (Input_LeftPressed()) {
        // The view holds still under the hand while it drags.
        g_drag_scale = Envelope_Scale(*voice);
        g_start_time = TimeBefore(*voice, slot + 1);
        g_start_level = voice->env_points[slot].y;
        g_focus.index = slot;
        g_looks[slot] = LOOK_PRESSED;
        g_focus.drag = 1;
        return true;
    }
    if (Input_RightPressed()) {
        Envelope_DeletePoint(voice, slot);
        VoiceEdit_RefreshEnvelopes();
        g_focus.drag = 2;
        return true;
    }
    g_looks[slot] = LOOK_HOVER;
    return false;
}

// ---- drawing --------------------------------------------------------------------------------

struct ShownPoint {
    int slot;
    int time;   // cumulative x
    int level;
};

// Slot 0, then every later slot with a length: the points the curve passes through.
static int ShownPoints(const Voice& voice, ShownPoint* points)
{
    int count = 0, time = 0;
    for (int s = 0; s < VOICE_ATTACK_SLOTS; s++) {
        const Point32 p = voice.env_points[s];
        if (s > 0 && p.x <= 0) continue;
        time += p.x;
        points[count++] = {s, time, p.y};
    }
    return count;
}

// The level at column c: linear from 0 to the first point, then from point to point, then flat.
static int LevelAt(const ShownPoint* points, int count, int c)
{
    int previous_time = 0, previous_level = 0;
    for (int i = 0; i < count; i++) {
        if (c < points[i].time) {
            const int length = points[i].time - previous_time;
            return previous_level + (points[i].level - previous_level) * (c - previous_time) / length;
        }
        previous_time = points[i].time;
        previous_level = points[i].level;
    }
    return previous_level;
}

void EnvelopePanel_Draw()
{
    Draw_Sprite(264, 0, Piece_Rect(MONITOR_FRAME), SLOT_MONITOR);
    Draw_Sprite(280, 4, Piece_Rect(MONITOR_ENVELOPE), SLOT_MONITOR);
    const Voice* voice = VoiceEdit_GetVoice(VoiceEdit_GetCurrent());
    Draw_FillSlot({0, 0, CANVAS_WIDTH, CANVAS_HEIGHT}, static_cast<uint32_t>(Draw_PixelFromColor(ENVELOPE_BACKGROUND)),
                  SLOT_ENVELOPE_CANVAS);
    ShownPoint points[VOICE_ATTACK_SLOTS];
    const int count = voice ? ShownPoints(*voice, points) : 0;
    const int scale = voice ? Envelope_Scale(*voice) : 1;
    const uint32_t fill = static_cast<uint32_t>(Draw_PixelFromColor(ENVELOPE_FILL));
    for (int c = 0; count > 0 && c < CANVAS_WIDTH; c++) {
        int top = CANVAS_HEIGHT - LevelAt(points, count, c * scale);
        if (top < 0) top = 0;
        if (top < CANVAS_HEIGHT) Draw_FillSlot({c, top, c + 1, CANVAS_HEIGHT}, fill, SLOT_ENVELOPE_CANVAS);
    }
    // A mark at the top for every second, and the view's length in seconds beside the label.
    const uint32_t mark = static_cast<uint32_t>(Draw_PixelFromColor(ENVELOPE_MARK));
    for (int second = 1; second * 100 / scale < CANVAS_WIDTH; second++) {
        const int c = second * 100 / scale;
        Draw_FillSlot({c, 0, c + 1, second % 5 == 0 ? 6 : 3}, mark, SLOT_ENVELOPE_CANVAS);
    }
    Draw_Sprite(ENVELOPE_LEFT, 24, {0, 0, CANVAS_WIDTH, CANVAS_HEIGHT}, SLOT_ENVELOPE_CANVAS);
    char seconds[16];
    snprintf(seconds, sizeof(seconds), "%d s", CANVAS_WIDTH * scale / 100);
    VoiceDraw_Label(ENVELOPE_SECONDS_X, ENVELOPE_SECONDS_Y, seconds, LABEL_COLOR);
    for (int i = 0; i < count; i++) {
        const int look = g_looks[points[i].slot];
        Draw_Sprite(ENVELOPE_LEFT + points[i].time / scale - 3, ENVELOPE_BOTTOM - points[i].level - 3,
                    Piece_Rect(VSYMBOL_POINT, look), SLOT_SYMBOL);
        if (look != LOOK_NORMAL) {
            VoiceDraw_SmallNumber(464, 28, voice->env_points[points[i].slot].x);
            VoiceDraw_SmallNumber(464, 36, points[i].level);
        }
    }
}
