// Window placement kept between runs, and centring of windows and dialogs. User-interface
// thread only.
#pragma once

struct Window;

// The folder of placement files (the temp folder); "" keeps no placement.
void Placement_SetFolder(const char* folder);
// Reads the 20-byte record `name` (rectangle, show command), fits the rectangle to the minimum
// and maximised sizes and into the work area, moves the window there (and sizes it with
// `resize`) and shows it, maximised for show command 3. Returns 0 when there is no complete
// record; the caller then centres the window.
int Placement_Restore(Window* window, const char* name, int resize);
// Writes the window's rectangle (its restored one when it is not shown normally) and its show
// command.
int Placement_Save(Window* window, const char* name);
// Centres the window on its visible owner, else on the work area, keeps it inside the work
// area, and shows it.
void Window_Center(Window* window);
