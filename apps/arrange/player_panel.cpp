// The player panel: its place, the play/stop button and the options, playback started and
// stopped, and the playing measure followed.
#include "apps/arrange/player_panel.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>

#include "apps/arrange/editor_view.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/playhead.h"
#include "apps/arrange/pointer.h"
#include "apps/arrange/project.h"
#include "apps/arrange/rulers.h"
#include "apps/arrange/session.h"
#include "apps/arrange/unit_list.h"
#include "engine/audio/audio_out.h"
#include "engine/base/log.h"
#include "engine/sampler/play_tune.h"
#include "engine/song/master.h"
#include "framework/draw.h"
#include "framework/input.h"
#include "framework/language.h"
#include "framework/paths.h"
#include "framework/scroll_bar.h"
#include "platform/clock.h"
#include "platform/window.h"

constexpr int PANEL_MARGIN = 8;

// What a held press does.
enum Gesture { GESTURE_MOVE = 0, GESTURE_BUTTON = 1, GESTURE_SPACE = 2, GESTURE_LOOP = 3, GESTURE_SCROLL = 4, GESTURE_MUTE = 5,
               GESTURE_RECORD = 6 };

// The record button, beside Loop: a box with a lamp, drawn (the panel's sheet has no place for it).
constexpr Rect RECORD_BUTTON = {80, 18, 112, 30};
constexpr uint32_t RECORD_BOX_COLOR = 0x180C0C;   // 0x00BBGGRR
constexpr uint32_t RECORD_OFF_COLOR = 0x000050;
constexpr uint32_t RECORD_ON_COLOR = 0x1010F0;

struct PlayerPanelState {
    int x, y;                    // where the user put the panel, kept through resizes
    int shown_x, shown_y;        // where it is drawn: (x, y) moved inside the client area
    uint32_t options;
    int button;                  // PlayerButton
    int gesture;
    bool from_selection;         // the space key came with Shift: play from the selection
    int moved_from_x, moved_from_y;  // the panel's position at the press
    int shown_measure;           // the measure last scrolled to while following
    bool first_update;           // set at the start, cleared by the first follow step
    int32_t latency;             // clocks the reported clock runs ahead of what is heard
    bool record;
    // For the heard clock between reports: the playing range's loop, the tempo, the last report
    // taken and when, and the passes of the loop reported so far.
    int32_t repeat_clock, end_clock;
    float clocks_per_ms;
    int32_t taken_clock;
    uint32_t taken_tick;
    int64_t passes, play_count;
    int64_t heard_pass;          // what Player_GetHeardClock last answered
    int32_t heard_clock;
    char path[PATH_SIZE];
};

static PlayerPanelState g_player;

// Shared with the feeder thread: the last progress it reported (its clock and when, in one word
// so the two always match), and whether a frame request is on its way, so that a busy window gets
// one request however many refills come in between.
static std::atomic<Window*> g_progress_window{nullptr};
static std::atomic<uint64_t> g_progress{0};
static std::atomic<bool> g_progress_ended{false};
static std::atomic<bool> g_progress_posted{false};

static bool Option(uint32_t option) { return (g_player.options & option) != 0; }

void PlayerPanel_LoadPosition(Window* window, const char* folder)
{
    g_player = PlayerPanelState{};
    g_player.options = PLAYER_OPTION_LOOP | PLAYER_OPTION_SCROLL | PLAYER_OPTION_MUTE;
    UnitList_SetMuteShown(true);
    g_progress_window = window;
    g_progress_ended = false;
    g_progress_posted = false;
    Rect client = window ? Window_GetClientRect(window) : Rect{0, 0, 0, 0};
    g_player.x = client.right - 144;
    g_player.y = client.bottom - 96;
    g_player.shown_x = g_player.x;
    g_player.shown_y = g_player.y;
    if (!Path_Format(g_player.path, "%s/player.pos", folder ? folder : ".")) return;
    FILE* f = fopen(g_player.path, "rb");
    if (!f) return;
    unsigned char bytes[8];
    if (fread(bytes, 1, sizeof(bytes), f) == sizeof(bytes)) {
        auto read = [&](int at) {
            uint32_t v = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
            return static_cast<int32_t>(v);
        };
        g_player.x = read(0);
        g_player.y = read(4);
    }
    fclose(f);
    g_player.shown_x = g_player.x;
    g_player.shown_y = g_player.y;
}

bool PlayerPanel_SavePosition()
{
    if (!g_player.path[0]) return false;
    FILE* f = fopen(g_player.path, "wb");
    if (!f) return false;
    unsigned char bytes[8];
    for (int i = 0; i < 4; i++) {
        bytes[i] = static_cast<unsigned char>(static_cast<uint32_t>(g_player.x) >> (8 * i));
        bytes[4 + i] = static_cast<unsigned char>(static_cast<uint32_t>(g_player.y) >> (8 * i));
    }
    bool written = fwrite(bytes, 1, sizeof(bytes), f) == sizeof(bytes);
    return fclose(f) == 0 && written;
}

void PlayerPanel_Detach() { g_progress_window = nullptr; }

void PlayerPanel_GetPosition(int* x, int* y)
{
    if (x) *x = g_player.shown_x;
    if (y) *y = g_player.shown_y;
}

uint32_t PlayerPanel_GetOptions() { return g_player.options; }
int PlayerPanel_GetButton() { return g_player.button; }

void PlayerPanel_SetMute(bool mute)
{
    g_player.options = mute ? g_player.options | PLAYER_OPTION_MUTE : g_player.options & ~PLAYER_OPTION_MUTE;
    UnitList_SetMuteShown(mute);
}

static int MeasurePixels() { return View_GetPixelsPerBeat() * Master_GetBeatNum(); }

// The clock at which measure `m` of the request starts.
static int32_t MeasureClock(const SampleRequest& request, int32_t m)
{
    const int64_t clock = static_cast<int64_t>(m) * request.beat_num * request.beat_clock;
    return static_cast<int32_t>(std::clamp<int64_t>(clock, 0, INT32_MAX));
}

// The view jumps to the start measure; later measures follow the reported clock less the latency.
// The playhead starts at `start_clock`, where the sound begins.
static void StartFollowing(const SampleRequest& request, int32_t start_clock)
{
    const int32_t start_measure = request.start_meas;
    int32_t rate = 0, buffer = 0;
    AudioOut_GetFormat(nullptr, &rate, nullptr, &buffer);
    float samples_per_clock = static_cast<float>(rate) * 60.0f / (Master_GetBeatTempo() * Master_GetBeatClock());
    g_player.latency = samples_per_clock > 0.0f ? 2 * static_cast<int32_t>(buffer / samples_per_clock) : 0;
    g_player.shown_measure = start_measure;
    g_player.first_update = true;
    g_progress_ended = false;
    if (Option(PLAYER_OPTION_SCROLL)) ScrollBar_SetOffset(Panels_GetGridScrollBar(), MeasurePixels() * start_measure);
    Playhead_Start(start_clock, MeasureClock(request, request.repeat_meas), MeasureClock(request, request.end_meas),
                   g_player.latency);
    g_player.repeat_clock = MeasureClock(request, request.repeat_meas);
    g_player.end_clock = MeasureClock(request, request.end_meas);
    g_player.clocks_per_ms = request.tempo * static_cast<float>(request.beat_clock) / 60000.0f;
    g_player.taken_clock = start_clock;
    g_player.taken_tick = Clock_GetTicks();
    g_progress = static_cast<uint64_t>(g_player.taken_tick) << 32 | static_cast<uint32_t>(start_clock);
    g_player.passes = 0;
    g_player.play_count++;
}

// Plays between the markers, or from the selection's start (Shift+Space) to the end marker or
// the song's end.
static bool StartPlay(bool from_selection)
{
    Log_Write("PlayerPanel_StartPlay();");
    SampleRequest request;
    Project_FillRequest(&request);
    request.start_meas = Markers_GetStart();
    request.start_sample = 0;
    int32_t from = 0, to = 0;
    if (from_selection) {
        Selection_Get(&from, &to);
        const int64_t measure = static_cast<int64_t>(request.beat_num) * request.beat_clock;
        request.start_meas = measure > 0 ? static_cast<int32_t>(from / measure) : 0;
    }
    if (Markers_GetEnd() != -1 && request.start_meas < Markers_GetEnd()) {
        request.end_meas = Markers_GetEnd();
        request.repeat_meas = Markers_GetStart();
    } else {
        request.end_meas = Master_GetPlayMeas();
        request.repeat_meas = Master_GetRepeatMeas();
    }
    bool ready = AudioOut_GetFormat(&request.channels, &request.samples_per_second, &request.bits_per_sample, nullptr);
    if (ready && from_selection && from > 0) {
        // The sampler counts samples per clock the same way, so the start falls on the clock.
        const double per_clock = request.samples_per_second * 60.0 / (static_cast<double>(request.tempo) * request.beat_clock);
        const double sample = from * per_clock;
        ready = std::isfinite(sample) && sample < INT32_MAX;
        if (ready) request.start_sample = static_cast<int32_t>(sample);
    }
    if (ready && PlayTune_Start(&request)) {
        g_player.button = PLAYER_PLAYING;
        StartFollowing(request, from_selection && from > 0 ? from : MeasureClock(request, request.start_meas));
        return true;
    }
    Message_Show(Session_GetWindow(), "ready play", "error");
    g_player.button = PLAYER_STOPPED;
    return false;
}

bool PlayerPanel_StartPlay() { return StartPlay(false); }

bool PlayerPanel_PlayFromSelection()
{
    if (PlayTune_IsPlaying()) PlayerPanel_StopPlay();
    return StartPlay(true);
}

void PlayerPanel_StopPlay()
{
    Log_Write("PlayerPanel_StopPlay();");
    PlayTune_Stop();
    g_player.button = PLAYER_STOPPED;
    Playhead_Stopped();
}

void PlayerPanel_OnProgress(int32_t clock, bool ended)
{
    if (!PlayTune_IsPlaying()) return;
    g_progress = static_cast<uint64_t>(Clock_GetTicks()) << 32 | static_cast<uint32_t>(clock);
    if (ended) g_progress_ended = true;
    Window* window = g_progress_window.load();
    if (window && !g_progress_posted.exchange(true)) {
        if (!Window_Post(window, MSG_COMPOSER_FRAME, 0, 0)) g_progress_posted = false;
    }
}

bool PlayerPanel_TakeProgress()
{
    // Cleared first: a report that comes in while this runs posts a request of its own.
    g_progress_posted = false;
    if (!PlayTune_IsPlaying()) return false;
    bool redraw = false;
    const uint64_t progress = g_progress;
    const int32_t clock = static_cast<int32_t>(static_cast<uint32_t>(progress));
    const int32_t measure_clocks = Master_GetBeatNum() * Master_GetBeatClock();
    if (Option(PLAYER_OPTION_SCROLL) && measure_clocks > 0) {
        const int32_t m = (clock - g_player.latency) / measure_clocks;
        // Right after the start the latency makes the first report one measure early.
        if (m >= 0 && m != g_player.shown_measure && !(g_player.first_update && g_player.shown_measure == m + 1)) {
            g_player.shown_measure = m;
            g_player.first_update = false;
            ScrollBar_SetOffset(Panels_GetGridScrollBar(), MeasurePixels() * m);
            redraw = true;
        }
    }
    // The clock goes back only when the loop starts another pass.
    if (clock < g_player.taken_clock) g_player.passes++;
    g_player.taken_clock = clock;
    // When it was reported: a window busy for a while still places the clock by then.
    g_player.taken_tick = static_cast<uint32_t>(progress >> 32);
    if (Playhead_Follow(clock)) redraw = true;
    if (g_progress_ended.exchange(false)) {
        PlayTune_Stop();
        g_player.button = PLAYER_STOPPED;
        Playhead_Stopped();
        redraw = true;
    }
    return redraw;
}

bool Player_GetRecord() { return g_player.record; }
void Player_SetRecord(bool record) { g_player.record = record; }

int32_t Player_GetHeardClock(int64_t* pass, uint32_t tick)
{
    // The playhead stands where the last report taken is heard; the time since moves it on (or
    // back, for a moment before that report).
    int64_t passes = g_player.passes;
    const int32_t heard = Playhead_GetClock();
    if (heard > g_player.taken_clock && passes > 0) passes--;  // still the tail of the pass before
    const int32_t since = static_cast<int32_t>(tick - g_player.taken_tick);
    int64_t clock = heard + static_cast<int64_t>(static_cast<float>(since) * g_player.clocks_per_ms);
    const int64_t loop = int64_t{g_player.end_clock} - g_player.repeat_clock;
    if (clock >= g_player.end_clock && loop > 0 && PlayTune_GetLoop()) {
        clock -= loop;
        passes++;
    } else if (clock < g_player.repeat_clock && heard >= g_player.repeat_clock && passes > 0 && loop > 0) {
        clock += loop;
        passes--;
    }
    clock = std::clamp<int64_t>(clock, 0, std::max<int64_t>(0, int64_t{g_player.end_clock} - 1));
    const int64_t pass_id = g_player.play_count * 65536 + passes;
    // A report taken may set the estimate back a little; what is heard never goes back in a pass.
    if (pass_id == g_player.heard_pass && clock < g_player.heard_clock) clock = g_player.heard_clock;
    g_player.heard_pass = pass_id;
    g_player.heard_clock = static_cast<int32_t>(clock);
    if (pass) *pass = pass_id;
    return static_cast<int32_t>(clock);
}

int32_t Player_GetPassEnd() { return g_player.end_clock; }

// ---- Pointer --------------------------------------------------------------------------------

static void KeepInside(const Rect& client, int* x, int* y)
{
    const int right = client.right - (PLAYER_PANEL_WIDTH + PANEL_MARGIN);
    const int bottom = client.bottom - (PLAYER_PANEL_HEIGHT + PANEL_MARGIN);
    if (*x > right) *x = right;
    if (*y > bottom) *y = bottom;
    if (*x < PANEL_MARGIN) *x = PANEL_MARGIN;
    if (*y < PANEL_MARGIN) *y = PANEL_MARGIN;
}

// Shows the panel where the user put it, moved only as far as the client area needs: a window
// made smaller and then larger again shows it where it was. An empty client area (a minimised
// window) moves nothing.
static void Place(const Rect& client)
{
    if (client.right <= client.left || client.bottom <= client.top) return;
    g_player.shown_x = g_player.x;
    g_player.shown_y = g_player.y;
    KeepInside(client, &g_player.shown_x, &g_player.shown_y);
}

static void PressButton()
{
    g_player.button = g_player.button != PLAYER_STOPPED ? PLAYER_STOP_PRESSED : PLAYER_PLAY_PRESSED;
}

static void ButtonActs()
{
    if (g_player.button == PLAYER_PLAY_PRESSED) {
        StartPlay(g_player.gesture == GESTURE_SPACE && g_player.from_selection);
    } else {
        PlayerPanel_StopPlay();
    }
}

static void ToggleOption(uint32_t option)
{
    g_player.options ^= option;
    UnitList_SetMuteShown(Option(PLAYER_OPTION_MUTE));
    PlayTune_SetLoop(Option(PLAYER_OPTION_LOOP));
    PlayTune_SetMuteUnplayed(Option(PLAYER_OPTION_MUTE));
}

static bool StartGesture(PointerState* p, int x, int y)
{
    Place(Panels_GetLayout().client);
    const int X = g_player.shown_x, Y = g_player.shown_y;
    if (Input_KeyPressed(VK_SPACE)) {
        g_player.gesture = GESTURE_SPACE;
        g_player.from_selection = Input_KeyHeld(VK_SHIFT);
    } else if (Input_LeftPressed() && Rect_Contains({X, Y, X + PLAYER_PANEL_WIDTH, Y + PLAYER_PANEL_HEIGHT}, x, y)) {
        p->press_x = x;
        p->press_y = y;
        if (Rect_Contains({X + 16, Y + 18, X + 32, Y + 30}, x, y)) {
            g_player.gesture = GESTURE_LOOP;
            ToggleOption(PLAYER_OPTION_LOOP);
        } else if (Rect_Contains({X + 16, Y + 34, X + 32, Y + 46}, x, y)) {
            g_player.gesture = GESTURE_SCROLL;
            ToggleOption(PLAYER_OPTION_SCROLL);
        } else if (Rect_Contains({X + 16, Y + 50, X + 32, Y + 62}, x, y)) {
            g_player.gesture = GESTURE_MUTE;
            ToggleOption(PLAYER_OPTION_MUTE);
        } else if (Rect_Contains({X + RECORD_BUTTON.left, Y + RECORD_BUTTON.top, X + RECORD_BUTTON.right,
                                  Y + RECORD_BUTTON.bottom},
                                 x, y)) {
            g_player.gesture = GESTURE_RECORD;
            g_player.record = !g_player.record;
        } else if (Rect_Contains({X + 80, Y + 48, X + 112, Y + 64}, x, y)) {
            g_player.gesture = GESTURE_BUTTON;
        } else {
            g_player.gesture = GESTURE_MOVE;
            g_player.moved_from_x = X;
            g_player.moved_from_y = Y;
        }
    } else {
        return false;
    }
    p->focus = FOCUS_PLAYER;
    p->drag = 1;
    if (g_player.gesture == GESTURE_BUTTON || g_player.gesture == GESTURE_SPACE) PressButton();
    return true;
}

bool PlayerPanel_Pointer(int x, int y)
{
    PointerState* p = Pointer_Get();
    if (p->drag == 0) return StartGesture(p, x, y);
    const int gesture = g_player.gesture;
    if (Input_LeftHeld() && Input_RightHeld()) {
        p->drag = 0;
        if (gesture == GESTURE_MOVE) {
            g_player.x = g_player.moved_from_x;
            g_player.y = g_player.moved_from_y;
            Place(Panels_GetLayout().client);
        } else if (gesture == GESTURE_BUTTON || gesture == GESTURE_SPACE) {
            g_player.button = g_player.button == PLAYER_PLAY_PRESSED ? PLAYER_STOPPED
                              : g_player.button == PLAYER_STOP_PRESSED ? PLAYER_PLAYING
                                                                       : g_player.button;
        }
        return true;
    }
    switch (gesture) {
    case GESTURE_SPACE:
        if (!Input_KeyHeld(VK_SPACE)) {
            p->drag = 0;
            ButtonActs();
        }
        break;
    case GESTURE_BUTTON:
        if (!Input_LeftHeld()) {
            p->drag = 0;
            ButtonActs();
        }
        break;
    case GESTURE_MOVE:
        // A moved panel stays where it is shown.
        g_player.x = g_player.moved_from_x + x - p->press_x;
        g_player.y = g_player.moved_from_y + y - p->press_y;
        KeepInside(Panels_GetLayout().client, &g_player.x, &g_player.y);
        Place(Panels_GetLayout().client);
        if (!Input_LeftHeld()) p->drag = 0;
        break;
    default:
        if (!Input_LeftHeld()) p->drag = 0;
        break;
    }
    return true;
}

void PlayerPanel_Draw(const Rect& client)
{
    Place(client);
    const int x = g_player.shown_x, y = g_player.shown_y;
    Draw_SpriteClipped(client, x, y, Piece_Rect(PLAYER_PANEL), SLOT_PLAYER);
    Draw_SpriteClipped(client, x + 80, y + 48, Piece_Rect(PLAYER_BUTTON, g_player.button), SLOT_PLAYER);
    const Rect mark = Piece_Rect(PLAYER_OPTION_MARK);
    if (Option(PLAYER_OPTION_LOOP)) Draw_SpriteClipped(client, x + 16, y + 18, mark, SLOT_PLAYER);
    if (Option(PLAYER_OPTION_SCROLL)) Draw_SpriteClipped(client, x + 16, y + 34, mark, SLOT_PLAYER);
    if (Option(PLAYER_OPTION_MUTE)) Draw_SpriteClipped(client, x + 16, y + 50, mark, SLOT_PLAYER);
    const Rect box = {x + RECORD_BUTTON.left, y + RECORD_BUTTON.top, x + RECORD_BUTTON.right, y + RECORD_BUTTON.bottom};
    Draw_FillClipped(client, box, static_cast<uint32_t>(Draw_PixelFromColor(RECORD_BOX_COLOR)));
    const uint32_t lamp = static_cast<uint32_t>(Draw_PixelFromColor(g_player.record ? RECORD_ON_COLOR : RECORD_OFF_COLOR));
    // A round lamp of 8 pixels: a cross of two rectangles.
    const int cx = box.left + 16, cy = box.top + 6;
    Draw_FillClipped(client, {cx - 4, cy - 3, cx + 4, cy + 3}, lamp);
    Draw_FillClipped(client, {cx - 3, cy - 4, cx + 3, cy + 4}, lamp);
}
