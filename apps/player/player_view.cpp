// The player's window contents: the frame drawn from the sheet, the controls driven by the polled
// input, and the progress marker that the position reports move.
#include <algorithm>

#include "apps/player/dorvak_link.h"
#include "apps/player/player_local.h"
#include "apps/player/resources.h"
#include "framework/draw.h"
#include "framework/font.h"
#include "framework/input.h"
#include "framework/surface.h"
#include "platform/clock.h"
#include "platform/window.h"

constexpr int FADEOUT_MS = 500;
constexpr int MARKER_LEFT = 17;
constexpr int MARKER_SPAN = 126;   // pixels from the start of the song to its end
// MARKER_LEFT + MARKER_SPAN. The marker is two pixels wide, but its right edge stops here, so at x
// = 142 only one pixel is left.
constexpr int MARKER_RIGHT_MAX = 143;

// Where instance 0 of `piece` lies when drawn at (x, y).
static Rect PlacedAt(int x, int y, const SheetPiece& piece)
{
    return {x, y, x + piece.first.right - piece.first.left, y + piece.first.bottom - piece.first.top};
}

// Asks the library afresh on each call, so the drawing and the hit test agree on whether the
// button exists. A missing library, a null comment and an empty one all count as none.
static bool HasComment()
{
    const char* comment = Dorvak() ? Dorvak()->Tune_GetComment() : nullptr;
    return comment && *comment;
}

void PlayerView_SetName(const char* name)
{
    // Clears the whole slot first, so that a short name leaves nothing of a longer one before it.
    Draw_FillSlot({0, 0, NAME_WIDTH, NAME_HEIGHT}, 0, SLOT_NAME);
    Draw_TextToSlot(4, 3, name, PLAYER_TEXT_COLOR, SLOT_NAME);
}

static void Compose()
{
    const PlayerState& s = g_player.state;
    Draw_Fill({0, 0, PLAYER_WIDTH, PLAYER_HEIGHT}, 0);
    Draw_Sprite(0, 0, DVPLAYER_BACKGROUND.first, SLOT_PLAYER);
    // The PLAY_* value itself picks the image, so those values must keep the order of the sheet.
    Draw_Sprite(PLAY_X, PLAY_Y, SheetPiece_At(DVPLAYER_PLAY, s.play_state), SLOT_PLAYER);
    Draw_Sprite(LOAD_X, LOAD_Y, SheetPiece_At(DVPLAYER_LOAD, s.load_state), SLOT_PLAYER);
    if (HasComment()) Draw_Sprite(COMMENT_X, COMMENT_Y, SheetPiece_At(DVPLAYER_COMMENT, s.comment_state), SLOT_PLAYER);
    if (s.loop & 1) Draw_Sprite(LOOP_X, LOOP_Y, DVPLAYER_LOOP.first, SLOT_PLAYER);
    Draw_Fill(s.marker, static_cast<uint32_t>(Draw_PixelFromColor(PLAYER_TEXT_COLOR)));
    Draw_Sprite(NAME_X, NAME_Y, {0, 0, NAME_WIDTH, NAME_HEIGHT}, SLOT_NAME);
}

void PlayerView_Present()
{
    if (!g_player.shell.window) return;
    Compose();
    Surface_Flip(g_player.shell.window);
    g_player.last_draw = Clock_GetTicks();
}

void PlayerView_Redraw()
{
    // The frame that already waits is composed from the state at the time its timer fires, so it
    // will show this change too.
    if (!g_player.shell.window || g_player.redraw_pending) return;
    // Unsigned subtraction keeps the elapsed time right when the tick counter wraps round to zero.
    uint32_t since = Clock_GetTicks() - g_player.last_draw;
    if (since >= FRAME_INTERVAL_MS) {
        PlayerView_Present();
        return;
    }
    g_player.redraw_pending = true;
    // Waits only for the rest of the interval: 7 ms after the last frame the timer gets 13 ms.
    Window_SetTimer(g_player.shell.window, TIMER_REDRAW, FRAME_INTERVAL_MS - static_cast<int>(since));
}

void PlayerView_OnRedrawTimer()
{
    Window_KillTimer(g_player.shell.window, TIMER_REDRAW);
    g_player.redraw_pending = false;
    PlayerView_Present();
}

static void BeginPlayPress(int source)
{
    PlayerState& s = g_player.state;
    // Keeps the playing or stopped half of the state, by which EndPress later chooses between
    // starting and fading out.
    s.play_state = s.play_state >= PLAY_PLAYING ? PLAY_PLAYING_PRESSED : PLAY_STOPPED_PRESSED;
    s.press = source;
}

// A press starts: which control is under the pointer, or the space bar.
static bool BeginPress()
{
    PlayerState& s = g_player.state;
    int x = g_player.mouse_x, y = g_player.mouse_y;
    if (Input_LeftPressed()) {
        if (Rect_Contains(PlacedAt(PLAY_X, PLAY_Y, DVPLAYER_PLAY), x, y)) {
            BeginPlayPress(PRESS_PLAY);
        } else if (Rect_Contains(PlacedAt(LOAD_X, LOAD_Y, DVPLAYER_LOAD), x, y)) {
            s.load_state = 1;
            s.press = PRESS_LOAD;
        } else if (HasComment() && Rect_Contains(PlacedAt(COMMENT_X, COMMENT_Y, DVPLAYER_COMMENT), x, y)) {
            s.comment_state = 1;
            s.press = PRESS_COMMENT;
        } else if (Rect_Contains(LOOP_AREA, x, y)) {
            // The loop switches on the press itself, while the other controls act on release.
            // PRESS_LOOP then only keeps a new press from starting until the button is up.
            s.loop ^= 1;
            Dorvak()->Tune_SetLoop(s.loop & 1);
            s.press = PRESS_LOOP;
        } else {
            return false;
        }
        return true;
    }
    if (Input_KeyPressed(VK_SPACE)) {
        BeginPlayPress(PRESS_SPACE);
        return true;
    }
    return false;
}

// Both buttons held: the press is dropped and its image goes back to what it was.
static void CancelPress()
{
    PlayerState& s = g_player.state;
    if (s.press == PRESS_PLAY || s.press == PRESS_SPACE) {
        s.play_state = s.play_state == PLAY_PLAYING_PRESSED ? PLAY_PLAYING : PLAY_STOPPED;
    }
    s.load_state = 0;
    s.comment_state = 0;
    s.press = PRESS_NONE;
}

// The press ends: the control acts.
static void EndPress()
{
    PlayerState& s = g_player.state;
    int press = s.press;
    // Cleared before the action, so that a frame run while a dialog is open would not end the same
    // press again.
    s.press = PRESS_NONE;
    switch (press) {
    case PRESS_PLAY:
    case PRESS_SPACE:
        if (s.play_state == PLAY_STOPPED_PRESSED) {
            Player_Play();
        } else if (s.play_state == PLAY_PLAYING_PRESSED) {
            // The button shows stopped at once, but the generation stays the same, so reports of
            // the fading tune still move the marker.
            Dorvak()->Tune_Fadeout(FADEOUT_MS);
            s.play_state = PLAY_STOPPED;
        }
        break;
    case PRESS_LOAD:
        s.load_state = 0;
        // Presented directly, since a paced frame could still be waiting for its timer when the
        // file dialog takes over.
        PlayerView_Present();
        Player_ChooseFile();
        break;
    case PRESS_COMMENT:
        s.comment_state = 0;
        PlayerView_Present();
        Player_ShowComment();
        break;
    default:
        break;
    }
}

void PlayerView_Frame()
{
    Input_Update();
    PlayerState& s = g_player.state;
    bool changed = false;
    if (s.press != PRESS_NONE) {
        // A press ends with the input that began it: the space bar for PRESS_SPACE, the left
        // button for the rest.
        bool released = s.press == PRESS_SPACE ? !Input_KeyHeld(VK_SPACE) : !Input_LeftHeld();
        if (Input_LeftHeld() && Input_RightHeld()) {
            CancelPress();
            changed = true;
        } else if (released) {
            EndPress();
            changed = true;
        }
    } else {
        changed = BeginPress();
    }
    if (changed) PlayerView_Redraw();
}

void PlayerView_OnPosition(int32_t position, bool end, bool playing, uint32_t generation)
{
    // A report from before the last start or stop describes a tune that is no longer there.
    if (generation != Player_GetGeneration() || !Dorvak()) return;
    PlayerState& s = g_player.state;
    const Rect before = s.marker;
    const int32_t play_before = s.play_state;
    if (playing) {
        if (position >= 0 && position != s.last_position && s.song_clocks > 0) {
            // The product is 64-bit because position × 126 leaves 32 bits above about 17 million
            // clocks. At clock 960 of 3840 the quotient is 31, so the marker starts at x = 48.
            int32_t x = static_cast<int32_t>(static_cast<int64_t>(position) * MARKER_SPAN / s.song_clocks) + MARKER_LEFT;
            if (x != s.marker.left) s.marker = {x, 35, std::min(x + 2, MARKER_RIGHT_MAX), 41};
        }
        s.last_position = position;
        if (end) {
            s.marker = MARKER_EMPTY;
            Dorvak()->Tune_Stop();
            // Reports already on their way when the tune stopped now carry an old generation and
            // are dropped.
            Player_NextGeneration();
            s.play_state = PLAY_STOPPED;
        }
    } else if (s.marker.left != s.marker.right || s.marker.top != s.marker.bottom) {
        // Reached when a fade-out has run its course; the play button was already set back when
        // the fade began.
        s.marker = MARKER_EMPTY;
    }
    bool marker_moved = before.left != s.marker.left || before.right != s.marker.right ||
                        before.top != s.marker.top || before.bottom != s.marker.bottom;
    // Many reports fall on the same pixel and need no frame. A minimized window gets none either,
    // though its state is kept up to date.
    if ((marker_moved || play_before != s.play_state) && Window_GetShowState(g_player.shell.window) != SHOW_MINIMIZED) {
        PlayerView_Redraw();
    }
}
