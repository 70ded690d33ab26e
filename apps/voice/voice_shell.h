// The voice editor's shell: its AppShell record (working folder, settings, instance, menu) and
// main window, the texts of the chosen language and the window's title. The layer every other
// module of the editor may call. User-interface thread only.
#pragma once

struct AppShell;
struct Window;

// The record the start-up fills; VoiceShell_Reset clears it and forgets the window.
AppShell* VoiceShell_Get();
void VoiceShell_Reset();
// The main window from its creation on; null before and after.
Window* VoiceShell_GetWindow();
void VoiceShell_SetWindow(Window* window);
const char* VoiceShell_Title();
// The text of the chosen language, for texts the message table does not hold.
const char* VoiceShell_Text(const char* english, const char* japanese);
// The caption: "<title> [<file name of path>]" ("[-]" for null), the "*" of unsaved changes, and
// a note after the name (null or "" for none).
void VoiceShell_SetTitleFile(const char* path);
void VoiceShell_SetTitleMark(bool modified);
void VoiceShell_SetTitleNote(const char* note);
