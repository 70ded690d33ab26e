// dvVoice: edits one voice material of two voices, A and B, held as unit 0 of a two-slot unit
// table in a fixed editor form, heard through the operation sounds from an on-screen and a
// computer keyboard, loaded from and saved to .dvvoice files. User-interface thread only.
#pragma once

#include <cstdint>

#include "engine/song/unit.h"

struct Window;
struct Menu;

enum VoiceStartResult { VOICE_FAILED = -1, VOICE_HANDED_OVER = 0, VOICE_RUNNING = 1 };

// Editor form capacities.
constexpr int32_t VOICE_WAVE_SLOTS = 31;      // wave pairs: 31 harmonics or up to 16 points
constexpr int32_t VOICE_COORD_POINTS_MAX = 16;
constexpr int32_t VOICE_ENVELOPE_SLOTS = 9;   // 8 attack slots and the release point
constexpr int32_t VOICE_ATTACK_SLOTS = 8;
constexpr int32_t VOICE_RELEASE_SLOT = 8;
constexpr int32_t VOICE_EDIT_RESOLUTION = 200;
constexpr int32_t VOICE_UNIT_KEY = 0x4500;

// The start-up sequence up to the message loop: working folder "dvv_temp", single instance
// (a second start hands its command-line path over and ends), language from "japanese.ico" in
// `module_folder`, window, drawing, unit table, "config.bin", audio output, tones, panels; the
// command line's .dvvoice opened. Whatever the result, call Voice_Shutdown afterwards.
int Voice_Start(const char* module_folder, const char* command_line);
// Releases the sounds, the output, the drawing, the units and the instance guard. Safe after any
// start result and more than once.
void Voice_Shutdown();
// Start, message loop, shut-down; the process's exit code.
int Voice_Main(const char* module_folder, const char* command_line);

Window* Voice_GetWindow();
Menu* Voice_GetMenu();

// Unit 0's voice `index` (0 A, 1 B); null before start-up.
Voice* VoiceEdit_GetVoice(int32_t index);
UnitRecord* VoiceEdit_GetUnit();
// The default voice of `index`; voice B keeps its volume.
void VoiceEdit_SetDefault(Voice* voice, int32_t index);
// The voice the panels show and edit, 0 or 1.
void VoiceEdit_SetCurrent(int32_t index);
void VoiceEdit_ToggleCurrent();
int32_t VoiceEdit_GetCurrent();
// The current file ("" when none).
const char* VoiceEdit_GetPath();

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

// Copies every field of voice `from` into voice `to` (0 or 1) within the fixed storage and
// refreshes the tones; nothing for from == to.
void Voice_Copy(int32_t from, int32_t to);

// Tone refreshes of unit 0 at the running output format, each under the audio lock.
void VoiceEdit_RefreshWaves();
void VoiceEdit_RefreshEnvelopes();
void VoiceEdit_RefreshSteps();
// Envelope, waves, steps.
void VoiceEdit_RefreshAll();
