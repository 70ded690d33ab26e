// The programs' entry: the command line as the line it was typed on, the executable's folder, and
// the toolkit started without the arguments. Main thread, before anything else.
#pragma once

#include <string>

#include "framework/paths.h"

struct AppArguments {
    std::string command_line;       // the arguments joined by single spaces
    char module_folder[PATH_SIZE];  // the executable's folder ("." when it cannot be found)
};

// One path, quoted or the whole line: the arguments after the program's name, joined as typed.
AppArguments AppMain_TakeArguments(int argc, char** argv);
// Starts the toolkit with the program's name only, so that a file named like one of its options
// stays a file. False when there is no display.
bool AppMain_StartToolkit(char* program_path);
// Says on standard error that `program` has no display to open its window on.
void AppMain_SayNoDisplay(const char* program);
// The whole entry of a program that needs nothing else: arguments, toolkit, then
// run(module_folder, command_line) as the exit code; 1 without a display.
int AppMain_Run(int argc, char** argv, const char* program, int (*run)(const char* module_folder,
                                                                       const char* command_line));
