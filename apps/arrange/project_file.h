// The project and tune file commands (load, save, initialise, output a tune, build a WAV) and
// the editor reset after a load. User-interface thread only.
#pragma once

#include <cstdint>

struct Window;

// Asks "may i save?" when the project has unsaved changes. False for Cancel and when the save
// that Yes asked for did not happen (cancelled or failed): the caller must not go on.
bool ProjectFile_ConfirmSave(Window* window);
// After the save prompt: stops playback and reads the project at `path`. Refuses a project whose
// beats per measure or clocks per beat are not positive (the song is then left empty), and any
// project ("Building Now..") while a WAV build runs. Prepares the delays and every unit's tones
// for the sound output. Resets the editor either way. False when the prompt refused or the file
// could not be read; the reason has been shown.
bool ProjectFile_Load(Window* window, const char* path);
// Reads an autosave as the project at `original_path` ("" for a song never saved) with its
// changes unsaved, so a save goes where the user expects. False (editor reset) when unreadable.
bool ProjectFile_Recover(Window* window, const char* autosave_path, const char* original_path);
// File › Load Project: refused while playing; the open dialog in the last project folder.
bool ProjectFile_LoadWithDialog(Window* window);
// Saves to the project's path, or asks for one as ProjectFile_SaveAs does when it has none. False
// when refused while playing, when the dialog was cancelled and when the file could not be
// written (the message has been shown; a file that was there is unchanged).
bool ProjectFile_Save(Window* window);
// Asks for a path and saves there. False as ProjectFile_Save.
bool ProjectFile_SaveAs(Window* window);
// Confirms "Initialize project", then empties the song and resets the editor without a save
// prompt. False when refused or not confirmed.
bool ProjectFile_Initialize(Window* window);
// Writes the song as a tune file to a path the user chooses. False when refused, cancelled or
// not written. The project's path and modified mark do not change.
bool ProjectFile_OutputTune(Window* window);
// Output [*.wav]: refused while playing; asks for the file (proposing the song's name in the
// last build folder), then hides the window while the progress dialog builds it. False when
// refused or cancelled at the file dialog.
bool ProjectFile_BuildWave(Window* window);
// Scrolls to 0, makes unit 0 current, clears the history, the markers, the selection and the
// modified mark, turns Mute on, renders the names and applies the zoom.
void ProjectFile_ResetEditor();
// Prepares every unit's tones for the sound output's format; returns how many failed (the failed
// units stay silent). `message` (optional) is shown for each failure, or only for the first when
// `once`. Nothing is prepared while the sound output is not running.
int32_t ProjectFile_PrepareUnits(Window* window, const char* message, bool once);

