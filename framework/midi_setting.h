// The MIDI input setting both editors share: which source to listen to (one, or all of them),
// kept as one line in "midi.txt" in the working folder, chosen in the "MIDI Input" dialog.
// User-interface thread only.
#pragma once

struct Window;

constexpr int MIDI_SOURCE_LIST = 1100;  // the dialog's drop-down list: "All sources", then each source
constexpr const char* MIDI_SETTING_FILE = "midi.txt";
constexpr const char* MIDI_ALL_SOURCES = "All sources";

// Reads the choice from `temp_folder` (every source without the file or a folder) and starts
// listening for `window`: returns at once (platform/midi.h).
void MidiSetting_Start(Window* window, const char* client, const char* temp_folder);
// Stops listening. Safe when not started.
void MidiSetting_Stop();
// The dialog: the sources found now, the one listened to selected. Ok applies the choice and
// writes it to the folder given at the start; returns whether it was changed.
bool MidiSetting_RunDialog(Window* owner);
