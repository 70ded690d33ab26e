// What the player's files share: the module state and the steps the view and the commands call.
#pragma once

#include <cstdint>

#include "apps/player/player.h"
#include "framework/app_shell.h"

struct PlayerGlobals {
    AppShell shell;                 // folders, settings, window, menu, single instance
    bool ready;                     // dorvak_Ready succeeded
    PlayerState state;
    uint32_t last_draw;             // tick of the last frame shown
    bool redraw_pending;            // a paced frame is waiting for its timer
    int mouse_x, mouse_y;           // where the last mouse message happened
};

extern PlayerGlobals g_player;

// Messages of the player's own.
constexpr unsigned MSG_PLAYER_POSITION = 0x0401;  // wparam clock; lparam end | playing << 1 | generation << 2
constexpr unsigned TIMER_REDRAW = 1;
constexpr int FRAME_INTERVAL_MS = 20;

// player.cpp
// Plays the loaded tune from the start with the loop flag: state PLAY_PLAYING and the song's
// clocks on success, PLAY_STOPPED on failure.
void Player_Play();
// Asks for a file and loads and plays it; a load failure shows the library's reason.
void Player_ChooseFile();
// Shows the tune's comment in a message box titled "comment".
void Player_ShowComment();
// Counts the calls that start or stop playback; positions reported before the latest are dropped.
void Player_NextGeneration();
uint32_t Player_GetGeneration();

// player_view.cpp
// Draws the tune name onto its text surface.
void PlayerView_SetName(const char* name);
// Composes the frame and shows it now.
void PlayerView_Present();
// Shows a new frame, at most one per FRAME_INTERVAL_MS; a later one waits for TIMER_REDRAW.
void PlayerView_Redraw();
// TIMER_REDRAW: shows the frame that waited.
void PlayerView_OnRedrawTimer();
// One pass over the polled input (after Input_OnMessage): presses and releases of the controls.
void PlayerView_Frame();
// The position report of one callback, on the window's thread.
void PlayerView_OnPosition(int32_t position, bool end, bool playing, uint32_t generation);
