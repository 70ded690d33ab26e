/*
 * Owns the back buffer and a table of numbered slots holding bitmaps in memory. Surface_Init comes
 * first, then Surface_CreateScreen, which sets the magnification that NewSurface applies to later
 * surfaces. Loading and creating need an empty slot, and the table owns the surface until
 * Surface_Release. Callers give sizes in logical pixels, while a Surface stores magnified ones.
 * Surface_Flip shows the back buffer, and Surface_End frees everything.
 */
#include "framework/surface.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "engine/base/resource.h"
#include "framework/paths.h"
#include "framework/surface_local.h"
#include "platform/image.h"
#include "platform/window.h"

constexpr int SURFACE_SIZE_MAX = 16384;   // logical pixels along one side

static bool g_device = false;
static Surface* g_back_buffer = nullptr;
static int g_width = 0, g_height = 0;
static int g_magnification = 1;
static char g_bitmap_folder[SURFACE_FOLDER_SIZE];
static SurfaceSlot g_slots[SURFACE_SLOT_MAX];

// Takes a logical size and returns a zero-filled surface that the caller owns: 128 by 16 at
// magnification 2 becomes 256 by 32. Returns null for a side outside 1 to SURFACE_SIZE_MAX or when
// memory runs out.
static Surface* NewSurface(int width, int height)
{
    if (width <= 0 || height <= 0 || width > SURFACE_SIZE_MAX || height > SURFACE_SIZE_MAX) return nullptr;
    auto* surface = new (std::nothrow) Surface{};
    if (!surface) return nullptr;
    try {
        surface->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) *
                                   static_cast<size_t>(g_magnification) * static_cast<size_t>(g_magnification),
                               0);
    } catch (const std::bad_alloc&) {
        delete surface;
        return nullptr;
    }
    surface->width = width * g_magnification;
    surface->height = height * g_magnification;
    return surface;
}

Surface* Surface_Find(int slot)
{
    // Tested before the range check, so the back buffer needs no place in the table. The result is
    // null before the screen exists, as it is for an empty slot.
    if (slot == SURFACE_BACK_BUFFER) return g_back_buffer;
    if (slot < 0 || slot >= SURFACE_SLOT_MAX) return nullptr;
    return g_slots[slot].surface;
}

int Surface_Init(Window*, const char* bitmap_folder)
{
    g_bitmap_folder[0] = '\0';
    if (bitmap_folder) snprintf(g_bitmap_folder, sizeof(g_bitmap_folder), "%s", bitmap_folder);
    Surface_ReleaseAll();
    g_device = true;
    return 1;
}

int Surface_CreateScreen(Window*, int width, int height, int magnification)
{
    if (!g_device || magnification < 1 || magnification > 2) return 0;
    delete g_back_buffer;
    // If NewSurface fails below, Surface_Find then reports no back buffer instead of returning the
    // deleted one.
    g_back_buffer = nullptr;
    g_width = width;
    g_height = height;
    // Must be set before NewSurface, which multiplies by it. Slots filled earlier keep their old
    // pixel size, so bitmaps belong after this call.
    g_magnification = magnification;
    g_back_buffer = NewSurface(width, height);
    return g_back_buffer ? 1 : 0;
}

int Surface_Flip(Window* window)
{
    if (!g_device) return 0;
    if (g_back_buffer && window) {
        Rect client = Window_GetClientRect(window);
        // The client size is logical and is scaled up, then limited to the buffer: 350 wide at
        // magnification 2 gives 700, cut to 640 for a 320-wide screen.
        int width = client.right * g_magnification;
        int height = client.bottom * g_magnification;
        if (width > g_back_buffer->width) width = g_back_buffer->width;
        if (height > g_back_buffer->height) height = g_back_buffer->height;
        Window_Present(window, g_back_buffer->pixels.data(), width, height, g_back_buffer->width, g_magnification);
    }
    return 1;
}

void Surface_End(Window* window)
{
    Surface_ReleaseAll();
    // The window is given a null picture before the buffer it last received is deleted.
    if (window) Window_Present(window, nullptr, 0, 0, 0, 1);
    delete g_back_buffer;
    g_back_buffer = nullptr;
    // From here on Surface_CreateScreen and Surface_Flip return 0 until Surface_Init runs again.
    g_device = false;
}

int Surface_GetMagnification()
{
    return g_magnification;
}

// An occupied slot is refused, not replaced, so its surface cannot be lost by overwriting the
// pointer. A null name, used for blank surfaces, skips the length test.
static bool SlotFree(int slot, const char* name)
{
    if (slot < 0 || slot >= SURFACE_SLOT_MAX || g_slots[slot].kind != SURFACE_EMPTY) return false;
    return !name || strlen(name) <= SURFACE_NAME_MAX;
}

// Copies a decoded bitmap into a new surface, each pixel repeated magnification times both ways.
static Surface* SurfaceFromImage(const std::vector<uint32_t>& image, int width, int height)
{
    Surface* surface = NewSurface(width, height);
    if (!surface) return nullptr;
    int m = g_magnification;
    for (int y = 0; y < surface->height; y++) {
        // Integer division repeats the rows: with m 2, rows 0 and 1 read image row 0, rows 2 and 3
        // read row 1.
        const uint32_t* source = image.data() + static_cast<size_t>(y / m) * static_cast<size_t>(width);
        uint32_t* row = surface->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(surface->width);
        for (int x = 0; x < surface->width; x++) row[x] = source[x / m];
    }
    return surface;
}

// Writes to the slot only after decoding and allocation have both succeeded, so a failure leaves
// it empty. The caller must have checked the slot with SlotFree.
static int FillSlot(int slot, int kind, const char* name, const unsigned char* data, size_t size, int system_memory)
{
    std::vector<uint32_t> image;
    int width = 0, height = 0;
    if (!Image_Decode(data, size, &image, &width, &height)) return 0;
    Surface* surface = SurfaceFromImage(image, width, height);
    if (!surface) return 0;
    SurfaceSlot& s = g_slots[slot];
    s.kind = kind;
    snprintf(s.name, sizeof(s.name), "%s", name);
    s.surface = surface;
    // The logical size; surface->width holds the magnified one.
    s.width = width;
    s.height = height;
    s.system_memory = system_memory;
    return 1;
}

int Surface_LoadResource(const char* name, int slot, int system_memory)
{
    if (!name || !SlotFree(slot, name)) return 0;
    ResourceBlock block{};
    if (!Resource_Find(name, "BITMAP", &block)) return 0;
    return FillSlot(slot, SURFACE_RESOURCE, name, block.data, block.size, system_memory);
}

int Surface_LoadFile(const char* name, int slot, int system_memory)
{
    if (!name || !SlotFree(slot, name)) return 0;
    char path[PATH_SIZE];
    if (!Path_Format(path, "%s/%s", g_bitmap_folder, name)) return 0;
    FILE* f = fopen(path, "rb");
    if (!f) return 0;
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    return FillSlot(slot, SURFACE_FILE, name, bytes.data(), bytes.size(), system_memory);
}

int Surface_CreateBlank(int width, int height, int slot, int system_memory)
{
    if (!SlotFree(slot, nullptr)) return 0;
    Surface* surface = NewSurface(width, height);
    if (!surface) return 0;
    SurfaceSlot& s = g_slots[slot];
    s.kind = SURFACE_BLANK;
    s.name[0] = '\0';
    s.surface = surface;
    s.width = width;
    s.height = height;
    s.system_memory = system_memory;
    return 1;
}

void Surface_Release(int slot)
{
    if (slot < 0 || slot >= SURFACE_SLOT_MAX) return;
    // Deleting null does nothing, so releasing an empty slot is allowed.
    delete g_slots[slot].surface;
    g_slots[slot] = SurfaceSlot{};
}

void Surface_ReleaseAll()
{
    for (int i = 0; i < SURFACE_SLOT_MAX; i++) Surface_Release(i);
}

const SurfaceSlot* Surface_GetSlot(int slot)
{
    if (slot < 0 || slot >= SURFACE_SLOT_MAX) return nullptr;
    // An empty slot also gives a valid pointer, so callers have to look at its kind or surface.
    return &g_slots[slot];
}

// Reports the magnified size, unlike the slot's own width and height. The pixels stay valid only
// until the slot is released or, for the back buffer, the screen is created again or ended.
const uint32_t* Surface_GetPixels(int slot, int* width, int* height)
{
    Surface* surface = Surface_Find(slot);
    if (!surface) return nullptr;
    if (width) *width = surface->width;
    if (height) *height = surface->height;
    return surface->pixels.data();
}
