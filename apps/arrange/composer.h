// dvArrange's main window: start-up in its fixed order with the splash, the window procedure,
// the menu commands and shut-down. User-interface thread only.
#pragma once

#include <cstdint>

struct Window;
struct Menu;

enum ComposerStartResult { COMPOSER_FAILED = -1, COMPOSER_HANDED_OVER = 0, COMPOSER_RUNNING = 1 };

// The client size the window opens with and the smallest the user can make it.
constexpr int COMPOSER_CLIENT_WIDTH = 640;
constexpr int COMPOSER_CLIENT_HEIGHT = 480;
constexpr int COMPOSER_MIN_CLIENT_WIDTH = 472;
constexpr int COMPOSER_MIN_CLIENT_HEIGHT = 328;
// The splash shows at least this long.
constexpr uint32_t COMPOSER_SPLASH_MS = 500;

// The start-up sequence up to the message loop: working folder "dva_temp" and its debug log, the
// hand-over of the command line's path (quoted, or the whole line) to a running composer, the
// language from "japanese.ico" in `module_folder`, the window with the splash, the sheets, the
// song, "config.bin", the sound output, the command line's file. COMPOSER_HANDED_OVER when
// another composer took the path; COMPOSER_FAILED when the window or the song's tables could not
// be made. Either way, and after the loop, call Composer_Shutdown.
int Composer_Start(const char* module_folder, const char* command_line);
// Stops the sound, releases the song, the history, the window, the drawing, the log and the
// single-instance guard. Safe after any start result and more than once.
void Composer_Shutdown();
// Start, message loop, shut-down. Returns 0, or 1 when the start failed.
int Composer_Main(const char* module_folder, const char* command_line);

// The main window and its menu (null when there is none), for tests and the other modules.
Window* Composer_GetWindow();
Menu* Composer_GetMenu();
// "dorvak Arrange", or its Japanese form: the caption base and the message boxes' caption.
const char* Composer_GetTitle();
// The working folder "dva_temp".
const char* Composer_GetTempFolder();
const char* Composer_GetModuleFolder();

// False, after showing "Playing Now.." with the title as caption, while a song plays.
bool Composer_CheckNotPlaying(Window* window);
