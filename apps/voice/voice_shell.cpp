// The voice editor's shell record and window, its texts and its title.
#include "apps/voice/voice_shell.h"

#include "framework/app_shell.h"
#include "framework/language.h"

static AppShell g_shell;
static Window* g_window = nullptr;  // from MSG_CREATE on, before the shell learns of it

AppShell* VoiceShell_Get() { return &g_shell; }

void VoiceShell_Reset()
{
    g_shell = AppShell{};
    g_window = nullptr;
}

Window* VoiceShell_GetWindow() { return g_window; }

void VoiceShell_SetWindow(Window* window)
{
    g_window = window;
    g_shell.window = window;
}

const char* VoiceShell_Title() { return Language_GetTitle(); }

const char* VoiceShell_Text(const char* english, const char* japanese)
{
    return Language_IsJapanese() ? japanese : english;
}

void VoiceShell_SetTitleFile(const char* path)
{
    g_shell.window = g_window;
    AppShell_SetTitleFile(&g_shell, path);
}

void VoiceShell_SetTitleMark(bool modified)
{
    g_shell.window = g_window;
    AppShell_SetTitleMark(&g_shell, modified);
}

void VoiceShell_SetTitleNote(const char* note) { AppShell_SetTitleNote(&g_shell, note); }
