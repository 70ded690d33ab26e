// The program's build date, file version and icon, and the desktop's volume control.
#pragma once

struct Window;

// The compile date of the framework, parsed as App_ParseBuildDate does.
void App_GetBuildDate(int* year, int* month, int* day);
// Parses "Nov 22 2005" ("%s %d %d": month text, day, year). The month is the index of the text's
// first three letters in "XXX", "Jan" … "Nov"; anything else, "Dec" included, gives 12.
void App_ParseBuildDate(const char* text, int* year, int* month, int* day);
// The four parts of the programs' file version (0.5.1.0). Returns 1.
int App_GetFileVersion(int* a, int* b, int* c, int* d);
// Gives `window` the program's icon, the embedded resource "0" of type "ICON". Returns whether
// the program has one.
bool App_SetWindowIcon(Window* window);
// Starts the desktop's mixer; when there is none, says so in a message naming what to install.
// Returns whether one was started.
int VolumeControl_Open(Window* window);
