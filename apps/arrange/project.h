// The project being edited: its file and whether it has unsaved changes, both shown in the
// window's title; the folders its file dialogs start in and the build request made from it.
// User-interface thread only.
#pragma once

#include <cstdint>

struct SampleRequest;

// No file and no changes, the title left alone (start-up, before the window exists).
void Project_Reset();
// The current project file ("" when never loaded or saved) and whether it has unsaved changes.
const char* Project_GetPath();
bool Project_IsModified();
// Takes `path` (null or "" for none) as the project's file and shows it in the caption
// "title [file name]", or "title [-]" for none.
void Project_SetPath(const char* path);
// Sets the modified flag and adds or removes the caption's final "*". Setting it tells the edit
// listener: every edit passes here.
void Project_SetModified(bool modified);
void Project_SetEditListener(void (*listener)());

// The folder a file dialog starts in (PATH_SIZE bytes): the one remembered in the record `record`
// of the working folder, else `subfolder` beside the program or in the installation's shared
// data when it is a folder there, else the program's folder.
void Project_StartFolder(char* folder, const char* record, const char* subfolder);
// A sampling request for the whole song at the build format, its WAV path in the last build
// folder (else the music folder, else the working folder) named after the song.
void Project_FillRequest(SampleRequest* request);
