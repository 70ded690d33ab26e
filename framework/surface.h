// Drawing surfaces: one back buffer on which every frame is composed, 64 numbered slots holding
// the programs' bitmaps or private canvases, and the flip that shows the back buffer in the main
// window. Surfaces are 32-bit pixel buffers (0x00RRGGBB); pixel value 0 (black) is the colour key
// of every sprite blit. Sizes and rectangles are logical pixels; each surface has `magnification`
// device pixels per logical pixel. User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/rect.h"

struct Window;

constexpr int SURFACE_SLOT_MAX = 64;
constexpr int SURFACE_NAME_MAX = 14;        // characters of a bitmap name
constexpr int SURFACE_FOLDER_SIZE = 260;
constexpr int SURFACE_BACK_BUFFER = -1;     // for Surface_GetPixels

enum SurfaceKind { SURFACE_EMPTY = 0, SURFACE_BLANK = 1, SURFACE_RESOURCE = 2, SURFACE_FILE = 3 };

struct Surface;  // pixel storage

struct SurfaceSlot {
    int32_t kind;            // SurfaceKind
    int32_t system_memory;   // kept for the callers; every surface lives in memory here
    char name[16];
    Surface* surface;        // null when the slot is empty
    int32_t width, height;   // logical size
};

// Stores the bitmap folder (null = none), empties all slots and opens the drawing device.
int Surface_Init(Window* window, const char* bitmap_folder);
// Creates the back buffer of width × height logical pixels at `magnification` (1 or 2), filled
// with 0. Fails for a size or magnification out of range or when memory runs out.
int Surface_CreateScreen(Window* window, int width, int height, int magnification);
// Shows the back buffer's top-left part, as large as the client area, in `window`. Returns 0 only
// when there is no device.
int Surface_Flip(Window* window);
// Releases every slot and the back buffer, detaches the window and closes the device.
void Surface_End(Window* window);
int Surface_GetMagnification();

// Loads the "BITMAP" resource `name` into the empty `slot`. Fails for a slot of 64 or more, an
// occupied slot, a name longer than 14 characters, or a missing or undecodable bitmap.
int Surface_LoadResource(const char* name, int slot, int system_memory);
// As Surface_LoadResource, from the file "<bitmap folder>/<name>".
int Surface_LoadFile(const char* name, int slot, int system_memory);
// A blank surface of width × height in the empty `slot` (filled with 0).
int Surface_CreateBlank(int width, int height, int slot, int system_memory);
// Empties the slot; an empty or out-of-range slot is ignored.
void Surface_Release(int slot);
void Surface_ReleaseAll();

// The slot's record, or null for a number out of range.
const SurfaceSlot* Surface_GetSlot(int slot);
// Pixels of a slot or of the back buffer (SURFACE_BACK_BUFFER) in device pixels, rows of
// `*width` words; null when there is no such surface. For tests and pixel-level checks.
const uint32_t* Surface_GetPixels(int slot, int* width, int* height);
