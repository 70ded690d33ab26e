// What the composer's files share: the application state and the window's own messages.
#pragma once

#include "framework/app_shell.h"
#include "framework/paths.h"
#include "platform/window.h"

struct ComposerGlobals {
    AppShell shell;                // folders, settings, window, menu, single instance, log
    Window* window;                // the main window while it exists
    char project_path[PATH_SIZE];  // empty until loaded or saved
    bool modified;                 // shown as a trailing "*" in the title
    bool song_created;
};

extern ComposerGlobals g_composer;

// A frame pass asked for from another thread (the sound output's progress).
constexpr unsigned MSG_COMPOSER_FRAME = MSG_USER + 1;

// composer.cpp
// Starts the sound output with the settings; false (nothing running) on failure.
bool Composer_StartAudio();
