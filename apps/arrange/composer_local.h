// What the composer's files share: the application state and the window's own messages.
#pragma once

#include <string>

#include "framework/instance.h"
#include "framework/paths.h"
#include "framework/sound_config.h"
#include "platform/window.h"

struct ComposerGlobals {
    Window* window;
    Menu* menu;
    InstanceGuard guard;
    char module_folder[PATH_SIZE];
    char temp_folder[PATH_SIZE];
    char config_path[PATH_SIZE];
    SoundConfig config;
    char project_path[PATH_SIZE];  // empty until loaded or saved
    bool modified;                 // shown as a trailing "*" in the title
    bool song_created;
    // A hand-over or drop that came while a modal dialog was open, run once it has closed.
    bool pending;
    std::string pending_path;
};

extern ComposerGlobals g_composer;

// The window's own messages.
constexpr unsigned MSG_COMPOSER_FRAME = MSG_USER + 1;  // a frame pass asked for from another thread
constexpr unsigned TIMER_PENDING_FILE = 1;             // looks whether the modal dialog has closed
constexpr int PENDING_POLL_MS = 50;

// composer.cpp
// Starts the sound output with the settings; false (nothing running) on failure.
bool Composer_StartAudio();
