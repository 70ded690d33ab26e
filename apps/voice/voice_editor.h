// dvVoice: edits one voice material of two voices, A and B, held as unit 0 of a two-slot unit
// table in a fixed editor form (voice_edit.h), heard through the operation sounds from an
// on-screen and a computer keyboard, loaded from and saved to .dvvoice files (voice_file.h). This
// module starts and ends the program and holds its window procedure and menu commands.
// User-interface thread only.
#pragma once

struct Window;
struct Menu;

enum VoiceStartResult { VOICE_FAILED = -1, VOICE_HANDED_OVER = 0, VOICE_RUNNING = 1 };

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
