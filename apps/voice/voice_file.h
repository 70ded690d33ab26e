// .dvvoice files and the editor form: loading into unit 0 only what the editor can show, saving
// through a temporary file, the menu's load and save with their dialogs and messages, and the
// current file. User-interface thread only.
#pragma once

struct Window;

// Reads a .dvvoice file into the editor form. On failure (unreadable, damaged, newer or not
// editable here) unit 0 stays exactly as it was. Refreshes nothing.
bool VoiceFile_Load(const char* path);
// Writes the editor form as a .dvvoice file through a temporary file; on failure the file at
// `path` is as it was. Unit 0 is not changed.
bool VoiceFile_Write(const char* path);
// Why the last VoiceFile_Write failed: an errno (0 after one that worked).
int VoiceFile_LastWriteError();
// The menu's load (material browser) and save (save dialog unless `save_as` is 0 and there is a
// current file), with their messages. The save returns whether the file was written.
void VoiceFile_LoadWithDialog(Window* window);
bool VoiceFile_Save(Window* window, int save_as);
// Opens `path` as the load command does after its dialog (drops, hand-over, command line), after
// "may i save?" when the edited material has unsaved changes.
void VoiceFile_Open(Window* window, const char* path);
// The current file ("" when none), and a new one (null or "" for none) shown in the title.
const char* VoiceFile_GetPath();
void VoiceFile_SetPath(const char* path);
