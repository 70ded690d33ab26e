// The player panel: its position (kept in "player.pos"), its options, stopping playback and the
// progress callback of the sound output. User-interface thread only, except Player_OnProgress.
#pragma once

#include <cstdint>

struct Rect;
struct Window;

constexpr uint32_t PLAYER_OPTION_LOOP = 1;
constexpr uint32_t PLAYER_OPTION_SCROLL = 2;
constexpr uint32_t PLAYER_OPTION_MUTE = 4;
constexpr int PLAYER_PANEL_WIDTH = 120;
constexpr int PLAYER_PANEL_HEIGHT = 72;

// Reads the panel's position from "player.pos" in `folder`; without it the panel sits at
// (client right − 144, client bottom − 96). All options on, stopped. `window` receives the
// frame requests of Player_OnProgress.
void Player_LoadPosition(Window* window, const char* folder);
// Writes the position to "player.pos" in the folder given at loading. Returns whether it could.
bool Player_SavePosition();
// Forgets the window (shut-down); later progress reports are dropped.
void Player_Detach();
void Player_GetPosition(int* x, int* y);
uint32_t Player_GetOptions();
// Turns Mute on or off (the unit list shows the speaker icons while it is on).
void Player_SetMute(bool mute);
// Stops playback; the button shows "stopped".
void if_Player_StopPlay();
// The sound output's notify callback, on its feeder thread: at the end of a song that does not
// loop it stops playback, and it asks the window for a frame pass.
void Player_OnProgress(int32_t clock, bool ended);
// Draws the panel, its button and option marks at its position, kept inside `client`.
void PlayerPanel_Draw(const Rect& client);
