// Test hooks: a test answers dialogs, message boxes and file dialogs, and injects input into
// windows, through the same paths the programs use. With no hook set, everything is shown to the
// user. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/window.h"

// Called once a modal dialog has been initialised and its loop runs. The handler drives it with
// the Dialog_* functions and TestHook_Click etc.; a dialog the handler leaves open stays open.
using DialogHandler = std::function<void(Window* dialog, const char* name)>;
void TestHook_SetDialogHandler(DialogHandler handler);
// Called instead of showing a message box; returns the answer (IDOK, ...).
using MessageBoxHandler = std::function<int(const char* text, const char* caption, MessageBoxType type)>;
void TestHook_SetMessageBoxHandler(MessageBoxHandler handler);
// Called instead of showing a file dialog; fill request->path and return true to choose it.
using FileBoxHandler = std::function<bool(const FileBoxRequest* request)>;
void TestHook_SetFileBoxHandler(FileBoxHandler handler);
// Removes all three handlers.
void TestHook_Clear();

// Acting on a dialog as the user would (the procedure is notified as for real input).
void TestHook_Click(Window* dialog, int id);
void TestHook_Type(Window* dialog, int id, const char* text);
// Clicks the up (positive) or down (negative) arrow of an up-down control |steps| times.
void TestHook_Step(Window* dialog, int id, int steps);
void TestHook_Select(Window* dialog, int id, int index);
void TestHook_Activate(Window* dialog, int id, int index);
// Escape / the close button.
void TestHook_CloseDialog(Window* dialog);

// Input injected into a window's client area through the toolkit's event path.
void TestHook_Key(Window* window, unsigned virtual_key, bool down, bool repeat = false);
// `message` is MSG_MOUSEMOVE or one of the button messages.
void TestHook_Mouse(Window* window, unsigned message, int x, int y);
// The same at a screen pixel of the client area: at magnification 2, (x, y) are twice the
// program's coordinates, plus 1 for the second pixel of a doubled one.
void TestHook_MouseDevice(Window* window, unsigned message, int x, int y);
void TestHook_Wheel(Window* window, int delta, int x, int y);
void TestHook_Drop(Window* window, const std::vector<std::string>& paths);
void TestHook_SetActive(Window* window, bool active);
// The close button of a top-level window.
void TestHook_Close(Window* window);
// What the client area shows: width × height pixels 0x00RRGGBB in screen pixels.
bool TestHook_GrabClient(Window* window, std::vector<uint32_t>* pixels, int* width, int* height);
// The window's icon at `size` × `size` as 0xAARRGGBB; false when it has none.
bool TestHook_GrabIcon(Window* window, int size, std::vector<uint32_t>* pixels);
