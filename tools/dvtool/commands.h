// The dvtool commands. Each takes the arguments after its name, prints its help for --help, and
// returns the process exit status (cli.h).
#pragma once

int Render_Command(int argc, char** argv);
int Info_Command(int argc, char** argv);
int Tune_Command(int argc, char** argv);
int Midi_Command(int argc, char** argv);
int Import_Command(int argc, char** argv);

// The help texts, also printed by `dvtool help COMMAND`.
extern const char* const RENDER_HELP;
extern const char* const INFO_HELP;
extern const char* const TUNE_HELP;
extern const char* const MIDI_HELP;
extern const char* const IMPORT_HELP;
