// The player panel: its position (kept in "player.pos"), the play/stop button, the Loop, Scroll
// and Mute options, starting and stopping playback, and following the playing measure.
//
// Threads: everything here belongs to the user-interface thread except PlayerPanel_OnProgress, the
// sound output's notify callback, which only stores what it was told and asks the window for
// MSG_COMPOSER_FRAME; PlayerPanel_TakeProgress then acts on it on the window's thread.
#pragma once

#include <cstdint>

struct Rect;
struct Window;

constexpr uint32_t PLAYER_OPTION_LOOP = 1;
constexpr uint32_t PLAYER_OPTION_SCROLL = 2;
constexpr uint32_t PLAYER_OPTION_MUTE = 4;
constexpr int PLAYER_PANEL_WIDTH = 120;
constexpr int PLAYER_PANEL_HEIGHT = 72;

// The button's states, which pick its image.
enum PlayerButton { PLAYER_STOPPED = 0, PLAYER_PLAY_PRESSED = 1, PLAYER_PLAYING = 2, PLAYER_STOP_PRESSED = 3 };

// Reads the panel's position from "player.pos" in `folder`; without it the panel sits at
// (client right − 144, client bottom − 96). All options on, stopped. `window` receives the
// frame requests of PlayerPanel_OnProgress.
void PlayerPanel_LoadPosition(Window* window, const char* folder);
// Writes the position to "player.pos" in the folder given at loading. Returns whether it could.
bool PlayerPanel_SavePosition();
// Forgets the window (shut-down); later progress reports are dropped.
void PlayerPanel_Detach();
void PlayerPanel_GetPosition(int* x, int* y);
uint32_t PlayerPanel_GetOptions();
int PlayerPanel_GetButton();
// Turns Mute on or off (the unit list shows the speaker icons while it is on).
void PlayerPanel_SetMute(bool mute);
// Record: MIDI keys write notes (apps/arrange/midi_input.h). Off at start-up; toggled by the
// panel's record button and by Ctrl+R, also while a song plays.
bool Player_GetRecord();
void Player_SetRecord(bool record);
// While a song plays: the clock heard at `tick` (a Clock_GetTicks() time, now or a moment ago:
// the last reported clock less the output's latency, moved on by the time between the report and
// `tick`) and the pass of the loop it lies in, a number that grows with every pass and every
// start of playback. Within a pass the answers never go back.
int32_t Player_GetHeardClock(int64_t* pass, uint32_t tick);
// The clock where a pass of the playing range ends.
int32_t Player_GetPassEnd();

// Plays from the start marker (or measure 0) to the end marker, looping back to the start marker,
// or without an end marker to the song's play measure, looping to its repeat measure. Shows
// "ready play" and stays stopped when there is no sound output or the range cannot be played.
bool PlayerPanel_StartPlay();
// Stops playback; the button shows "stopped".
void PlayerPanel_StopPlay();
// Edit › Play from selection, as Shift+Space: plays from the selection's start; a song that is
// playing starts again there.
bool PlayerPanel_PlayFromSelection();

// The sound output's notify callback, on its feeder thread: keeps the clock and the end flag and
// posts one frame request at a time to the window.
void PlayerPanel_OnProgress(int32_t clock, bool ended);
// On the window's thread, for MSG_COMPOSER_FRAME: follows the playing measure (Scroll on, one
// measure at a time, never back just after the start) and stops at the end of a song that does
// not loop. Returns whether a frame pass is wanted.
bool PlayerPanel_TakeProgress();

// The pointer handler offered by the dispatcher: the space key anywhere, or a left press in the
// panel, starts a gesture (button, option or moving the panel) that it keeps until released.
// Returns whether it took the pointer.
bool PlayerPanel_Pointer(int x, int y);
// Draws the panel, its button and option marks at its position, kept inside `client`.
void PlayerPanel_Draw(const Rect& client);
