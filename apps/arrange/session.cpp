/*
 * Holds the one static application shell and hands out pointers to it and to its fields.
 */
#include "apps/arrange/session.h"

static AppShell g_shell;

AppShell* Session_GetShell() { return &g_shell; }
Window* Session_GetWindow() { return g_shell.window; }
Menu* Session_GetMenu() { return g_shell.menu; }
const char* Session_GetTempFolder() { return g_shell.temp_folder; }
const char* Session_GetModuleFolder() { return g_shell.module_folder; }
