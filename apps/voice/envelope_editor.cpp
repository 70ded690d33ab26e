// The envelope panel: the current voice's attack points as a filled curve over two seconds, one
// column per 1/100 s, with their markers.
#include "apps/voice/resources.h"
#include "apps/voice/voice_local.h"
#include "framework/draw.h"

constexpr uint32_t ENVELOPE_BACKGROUND = 0x00004078;  // RGB(120, 64, 0) as 0x00BBGGRR
constexpr uint32_t ENVELOPE_FILL = 0x000080F0;        // RGB(240, 128, 0)
constexpr int ENVELOPE_LEFT = 280, ENVELOPE_BOTTOM = 152;

static int g_looks[VOICE_ATTACK_SLOTS];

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
    const uint32_t fill = static_cast<uint32_t>(Draw_PixelFromColor(ENVELOPE_FILL));
    for (int c = 0; count > 0 && c < CANVAS_WIDTH; c++) {
        int top = CANVAS_HEIGHT - LevelAt(points, count, c);
        if (top < 0) top = 0;
        if (top < CANVAS_HEIGHT) Draw_FillSlot({c, top, c + 1, CANVAS_HEIGHT}, fill, SLOT_ENVELOPE_CANVAS);
    }
    Draw_Sprite(ENVELOPE_LEFT, 24, {0, 0, CANVAS_WIDTH, CANVAS_HEIGHT}, SLOT_ENVELOPE_CANVAS);
    for (int i = 0; i < count; i++) {
        const int look = g_looks[points[i].slot];
        Draw_Sprite(ENVELOPE_LEFT + points[i].time - 3, ENVELOPE_BOTTOM - points[i].level - 3,
                    Piece_Rect(VSYMBOL_POINT, look), SLOT_SYMBOL);
        if (look != LOOK_NORMAL) {
            Draw_SmallNumber(464, 28, voice->env_points[points[i].slot].x);
            Draw_SmallNumber(464, 36, points[i].level);
        }
    }
}
