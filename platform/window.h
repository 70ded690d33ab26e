// Top-level windows with a menu bar and a self-drawn client area, driven by a window procedure.
// The same handle type stands for modal dialogs (platform/dialog.h), so centring and placement
// code works on both. Every function here belongs to the user-interface thread, except
// Window_Post, which any thread may call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/rect.h"

struct Window;  // opaque; owned by the platform layer
struct Menu;

// The window procedure: returns what the message asks for (0 when nothing). Unhandled messages
// go to Window_DefaultProc.
using WindowProc = intptr_t (*)(Window* window, unsigned message, uintptr_t wparam, intptr_t lparam);

// Messages. The numbers follow the classic desktop convention so that the programs read as their
// algorithms are written.
enum : unsigned {
    MSG_CREATE = 0x0001,       // after the window exists, before it is shown
    MSG_DESTROY = 0x0002,      // the window is going away
    MSG_SIZE = 0x0005,         // wparam SIZE_*; lparam client width | height << 16
    MSG_ACTIVATE = 0x0006,     // wparam low word WA_*; high word 1 when minimised
    MSG_PAINT = 0x000F,        // draw and present now
    MSG_CLOSE = 0x0010,        // close request (title bar button, Alt+F4)
    MSG_CANCELMODE = 0x001F,   // the window lost the keyboard or the pointer (a menu, a dialog,
                               // another window took it, or it was hidden or minimised) while
                               // keys or buttons were down: they count as released, and what
                               // they were doing ends without effect
    MSG_KEYDOWN = 0x0100,      // wparam virtual-key code; lparam bit 30 set for auto-repeat
                               // (the key is still down: a held key sends no MSG_KEYUP until
                               // it is physically let go, whatever the window system repeats)
    MSG_KEYUP = 0x0101,        // wparam virtual-key code
    MSG_COMMAND = 0x0111,      // wparam low word command or control id, high word notification
    MSG_TIMER = 0x0113,        // wparam timer id
    MSG_MOUSEMOVE = 0x0200,    // lparam x | y << 16 in client coordinates (both signed 16-bit)
    MSG_LBUTTONDOWN = 0x0201,
    MSG_LBUTTONUP = 0x0202,
    MSG_RBUTTONDOWN = 0x0204,
    MSG_RBUTTONUP = 0x0205,
    MSG_MOUSEWHEEL = 0x020A,   // wparam high word signed delta (120 per notch)
    MSG_DROPFILES = 0x0233,    // wparam const DroppedFiles*, valid during the call only
    MSG_INITDIALOG = 0x0110,   // dialogs only: lparam the parameter given to Dialog_Run
    MSG_USER = 0x0400,         // first message number free for the programs (hand-over, redraw)
};

enum { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
enum { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };

// Show commands and show states.
enum { SHOW_HIDE = 0, SHOW_NORMAL = 1, SHOW_MINIMIZED = 2, SHOW_MAXIMIZED = 3 };

// Virtual-key codes: letters and digits are their upper-case ASCII codes ('Z', '0').
enum : unsigned {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
    VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
    VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_NUMPAD0 = 0x60, VK_F1 = 0x70,
    VK_OEM_1 = 0xBA,       // ;:
    VK_OEM_PLUS = 0xBB,    // =+
    VK_OEM_COMMA = 0xBC,   // ,<
    VK_OEM_MINUS = 0xBD,   // -_
    VK_OEM_PERIOD = 0xBE,  // .>
    VK_OEM_2 = 0xBF,       // /?
    VK_OEM_3 = 0xC0,       // `~
    VK_OEM_4 = 0xDB,       // [{
    VK_OEM_5 = 0xDC,       // \|
    VK_OEM_6 = 0xDD,       // ]}
    VK_OEM_7 = 0xDE,       // '"
};

constexpr uint32_t MakeLong(int low, int high)
{
    return (static_cast<uint32_t>(low) & 0xFFFFu) | ((static_cast<uint32_t>(high) & 0xFFFFu) << 16);
}
constexpr int LowWordSigned(uintptr_t value) { return static_cast<int16_t>(value & 0xFFFFu); }
constexpr int HighWordSigned(uintptr_t value) { return static_cast<int16_t>((value >> 16) & 0xFFFFu); }
constexpr unsigned LowWord(uintptr_t value) { return static_cast<unsigned>(value & 0xFFFFu); }
constexpr unsigned HighWord(uintptr_t value) { return static_cast<unsigned>((value >> 16) & 0xFFFFu); }

struct WindowDesc {
    const char* title;     // UTF-8
    int client_width;
    int client_height;
    bool resizable;        // false: fixed size with a minimise box only
    Menu* menu;            // attached as the menu bar; may be null. The window does not own it.
    WindowProc proc;
};

// Starts the toolkit; call once, before any other platform function. Returns false when no
// display can be opened. `argc` and `argv` must outlive the process (pass main's).
bool Platform_Init(int* argc, char** argv);
// Runs the message loop until Platform_Quit; returns its code.
int Platform_Run();
// Ends Platform_Run with `code` once the current message has been handled; asked for while the
// loop does not run, the next Platform_Run returns `code` at once.
void Platform_Quit(int code);
// Handles pending messages for up to `milliseconds` (0: only what is waiting). For waits that
// must keep the windows answering (tests, the splash).
void Platform_ProcessEvents(int milliseconds);
// Whether a modal dialog, message box or file dialog is open: messages handled now run inside
// its loop, under it.
bool Platform_IsModal();

// Creates the window hidden and sends it MSG_CREATE. Null on failure.
Window* Window_Create(const WindowDesc* desc);
// Sends MSG_DESTROY, then frees the window. Null is ignored.
void Window_Destroy(Window* window);
// The default handling: MSG_CLOSE destroys the window; everything else returns 0.
intptr_t Window_DefaultProc(Window* window, unsigned message, uintptr_t wparam, intptr_t lparam);
// Calls the window's procedure now, on this thread.
intptr_t Window_Send(Window* window, unsigned message, uintptr_t wparam, intptr_t lparam);
// Queues a message for the window's procedure on the user-interface thread. Safe from any thread;
// a message for a window destroyed meanwhile is dropped. Returns false for an unknown window.
bool Window_Post(Window* window, unsigned message, uintptr_t wparam, intptr_t lparam);

void Window_Show(Window* window, int show_command);
// SHOW_HIDE, SHOW_NORMAL, SHOW_MINIMIZED or SHOW_MAXIMIZED.
int Window_GetShowState(const Window* window);
bool Window_IsVisible(const Window* window);
// Raises and activates the window (the single-instance guard's "bring to front").
void Window_BringToFront(Window* window);
void Window_SetTitle(Window* window, const char* title);
// Sets the icon the desktop shows for the window (title bar, task list) from 0x00RRGGBB pixels,
// width × height, rows top-down; black pixels are transparent, as in the bitmap sheets. The
// pixels are copied.
void Window_SetIcon(Window* window, const uint32_t* pixels, int width, int height);
// Copies the title (UTF-8, cut before a partial character) into `text`; returns its length.
size_t Window_GetTitle(const Window* window, char* text, size_t size);

// Outer rectangle (frame included) in screen coordinates.
Rect Window_GetRect(const Window* window);
// Client size as (0, 0, width, height).
Rect Window_GetClientRect(const Window* window);
// The outer rectangle the window has when neither minimised nor maximised.
Rect Window_GetNormalRect(const Window* window);
// Moves the window's outer top-left corner to (left, top); with `resize`, also sizes the outer
// rectangle to `rect`.
void Window_SetRect(Window* window, Rect rect, bool resize);
// Limits for the client size the user can drag to (0: no limit).
void Window_SetMinClientSize(Window* window, int width, int height);
void Window_SetMaxSize(Window* window, int width, int height);
// The owner of a dialog; null for a top-level window.
Window* Window_GetParent(const Window* window);
// Cursor position in the window's client coordinates.
void Window_GetCursorPos(const Window* window, int* x, int* y);
// Asks for MSG_PAINT soon (coalesced).
void Window_Invalidate(Window* window);
// Sends MSG_PAINT now when the window is visible.
void Window_Update(Window* window);

// Mouse capture bookkeeping: while captured, moves outside the client area still report.
void Window_SetCapture(Window* window);
void Window_ReleaseCapture();
Window* Window_GetCapture();

// Accept dropped files (MSG_DROPFILES).
void Window_AcceptFiles(Window* window, bool accept);

struct DroppedFiles;  // opaque, owned by the platform for the duration of MSG_DROPFILES
size_t DroppedFiles_Count(const DroppedFiles* drop);
// Copies path `index` (UTF-8) into `path`, cut to size − 1 bytes; returns the full length, 0 when
// there is no such path.
size_t DroppedFiles_Get(const DroppedFiles* drop, size_t index, char* path, size_t size);

// Shows `pixels` (0x00RRGGBB words, `stride` words per row, `width` × `height`) in the client
// area, `pixel_ratio` pixels of them to a program pixel (Screen_GetPixelRatio: one to one on the
// screen). The window keeps a reference:
// the pixels must stay valid until the next call or until null is passed.
void Window_Present(Window* window, const uint32_t* pixels, int width, int height, int stride,
                    int pixel_ratio);

// Per-window user data for the programs.
void Window_SetUserData(Window* window, void* data);
void* Window_GetUserData(const Window* window);

// Timers: MSG_TIMER with `id` every `milliseconds` until killed. Replaces a timer of the same id.
void Window_SetTimer(Window* window, unsigned id, int milliseconds);
void Window_KillTimer(Window* window, unsigned id);

// Screen facts.
struct ScreenMetrics {
    int frame_width, frame_height;              // sizing frame
    int dialog_frame_width, dialog_frame_height;
    int caption_height, menu_height;
    int min_width, min_height;                  // smallest outer window size
    int maximized_width, maximized_height;      // outer size of a maximised window
    int fullscreen_width, fullscreen_height;    // client size of a maximised window
};
Rect Screen_GetWorkArea();
ScreenMetrics Screen_GetMetrics();
// The magnification the programs draw at: 2 when the screen's font resolution is 1.5 times the
// usual 96 dots per inch or more (as desktops set it for dense screens) or QT_SCALE_FACTOR is
// 1.5 or more, else 1; DORVAK_SCALE=1 or 2 in the environment forces it. Fixed by Platform_Init. At 2 every position and size of this header (client, window, screen,
// cursor, input) is in program pixels, half the screen's: input is divided back rounding down,
// sizes given are doubled on the screen, and the presented buffer holds 2 × 2 pixels for each.
int Screen_GetPixelRatio();
