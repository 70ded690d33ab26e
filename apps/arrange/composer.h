// dvArrange's main window: start-up in its fixed order with the splash, the window procedure,
// the menu commands and shut-down. User-interface thread only.
#pragma once

#include <cstdint>

enum ComposerStartResult { COMPOSER_FAILED = -1, COMPOSER_HANDED_OVER = 0, COMPOSER_RUNNING = 1 };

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

// Starts the sound output with the settings; false (nothing running) on failure.
bool Composer_StartAudio();
