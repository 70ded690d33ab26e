// dvPlayer: a 160 × 72 window that plays one tune or project file at a time through the engine
// library (dorvak_link.h): play and stop, loop, load, the tune's comment and a progress marker.
// User-interface thread only, except Player_PositionCallback, which the library calls from its
// playback thread.
#pragma once

#include <cstdint>

#include "platform/rect.h"

struct Window;

enum PlayerStartResult { PLAYER_FAILED = -1, PLAYER_HANDED_OVER = 0, PLAYER_RUNNING = 1 };

// Play button states.
enum { PLAY_STOPPED = 0, PLAY_STOPPED_PRESSED = 1, PLAY_PLAYING = 2, PLAY_PLAYING_PRESSED = 3 };
// What a press in progress belongs to.
enum { PRESS_NONE = -1, PRESS_PLAY = 0, PRESS_SPACE = 1, PRESS_LOOP = 2, PRESS_LOAD = 3, PRESS_COMMENT = 4 };

struct PlayerState {
    int32_t play_state;     // PLAY_*: selects the play button's image
    int32_t load_state;     // 0 normal, 1 pressed
    int32_t comment_state;  // 0 normal, 1 pressed
    int32_t loop;           // bit 0: loop on
    int32_t press;          // PRESS_*
    int32_t song_clocks;    // beat_clock × beat_num × meas_num of the tune playing
    int32_t last_position;  // last clock position the callback reported
    Rect marker;            // the progress marker; (17, 35, 17, 35) when nothing plays
};

// The start-up sequence up to the message loop: working folder "dvp_temp", hand-over of the path
// in `command_line` (quoted, or the whole line) to a running player, language from
// "japanese.ico" in `module_folder`, window, drawing, "config.bin", dorvak_Ready, the command
// line's file loaded and played. Needs the engine library (Dorvak()). PLAYER_HANDED_OVER when
// another player took the path; PLAYER_FAILED after a start-up failure's message. Either way,
// and after the loop, call Player_Shutdown.
int Player_Start(const char* module_folder, const char* command_line);
// Stops and releases the library, the window, the font and the single-instance guard. Safe after
// any start result and more than once.
void Player_Shutdown();
// Start, message loop, shut-down. Returns 0, or 1 when the start failed.
int Player_Main(const char* module_folder, const char* command_line);
// An option in place of the file: "--help" (or "-h") prints the usage, "--version" the version, on
// standard output. Returns the exit status when `argument` is one of them, -1 when it is not.
int Player_CommandLineOption(const char* argument);

struct Menu;

// The main window and its menu (null when there is none) and the player's state, for tests.
Window* Player_GetWindow();
Menu* Player_GetMenu();
const PlayerState* Player_GetState();

// The library's position callback: carries (clock, end, whether it plays) to the window, whose
// thread moves the marker and stops a tune that ended. Returns 1.
int32_t Player_PositionCallback(int32_t clock, int32_t end);
