// The composer's running session: its application shell (folders, settings, the main window and
// its menu, the single-instance guard and the log), which composer.cpp starts and ends and every
// other module reads here. User-interface thread only.
#pragma once

#include "framework/app_shell.h"
#include "platform/window.h"

struct Menu;

// The client size the main window opens with and the smallest the user can make it.
constexpr int COMPOSER_CLIENT_WIDTH = 640;
constexpr int COMPOSER_CLIENT_HEIGHT = 480;
constexpr int COMPOSER_MIN_CLIENT_WIDTH = 472;
constexpr int COMPOSER_MIN_CLIENT_HEIGHT = 328;

// A frame pass asked for from another thread (the sound output's progress).
constexpr unsigned MSG_COMPOSER_FRAME = MSG_USER + 1;

AppShell* Session_GetShell();
// The main window and its menu, null when there is none.
Window* Session_GetWindow();
Menu* Session_GetMenu();
// The working folder "dva_temp" and the program's folder.
const char* Session_GetTempFolder();
const char* Session_GetModuleFolder();
