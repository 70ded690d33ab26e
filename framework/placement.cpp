/*
 * Keeps window rectangles as small records of 32-bit values in one folder, and centres windows.
 * Placement_SetFolder has to run first, since Placement_Restore and Placement_Save both build
 * their path from g_folder. The two must agree on the field order: left, top, right, bottom, show
 * state. When Placement_Restore returns 0 it has not touched the window, so the caller can go on
 * to Window_Center.
 */
#include "framework/placement.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/io/data_stream.h"
#include "engine/io/file_out.h"
#include "framework/paths.h"
#include "platform/window.h"

static char g_folder[PATH_SIZE];

void Placement_SetFolder(const char* folder)
{
    snprintf(g_folder, sizeof(g_folder), "%s", folder ? folder : "");
}

int Placement_Restore(Window* window, const char* name, int resize)
{
    char file[PATH_SIZE];
    if (!Path_InFolder(file, g_folder, name)) return 0;
    DataStream stream;
    if (!DataStream_Open(file, nullptr, &stream)) return 0;
    int32_t edges[4];
    int32_t show = SHOW_NORMAL;
    // The chain stops at the first failed read and leaves the later edges unset, so edges may be
    // used only when whole is true.
    bool whole = DataStream_ReadInt32(&edges[0], &stream) && DataStream_ReadInt32(&edges[1], &stream) &&
                 DataStream_ReadInt32(&edges[2], &stream) && DataStream_ReadInt32(&edges[3], &stream);
    if (whole && !DataStream_ReadInt32(&show, &stream)) show = SHOW_NORMAL;  // an old record without it
    DataStream_Close(&stream);
    // Without a whole rectangle there is nothing to restore.
    if (!whole) return 0;
    Rect r{edges[0], edges[1], edges[2], edges[3]};

    Rect work = Screen_GetWorkArea();
    ScreenMetrics metrics = Screen_GetMetrics();
    // Size comes before position. Only the right and bottom edges move here: with a min_width of
    // 120, left 300 and right 350 become 300 and 420.
    if (r.right - r.left < metrics.min_width) r.right = r.left + metrics.min_width;
    if (r.bottom - r.top < metrics.min_height) r.bottom = r.top + metrics.min_height;
    if (r.right - r.left > metrics.maximized_width) r.right = r.left + metrics.maximized_width;
    if (r.bottom - r.top > metrics.maximized_height) r.bottom = r.top + metrics.maximized_height;
    // Shifts both edges to keep the size: with work.left 0, an x range of -50 to 350 becomes 0 to
    // 400.
    if (r.left < work.left) {
        r.right += work.left - r.left;
        r.left = work.left;
    }
    if (r.top < work.top) {
        r.bottom += work.top - r.top;
        r.top = work.top;
    }
    if (r.right > work.right) {
        r.left -= r.right - work.right;
        r.right = work.right;
    }
    if (r.bottom > work.bottom) {
        r.top -= r.bottom - work.bottom;
        r.bottom = work.bottom;
    }
    Window_SetRect(window, r, resize != 0);
    Window_Show(window, show == SHOW_MAXIMIZED ? SHOW_MAXIMIZED : SHOW_NORMAL);
    return 1;
}

int Placement_Save(Window* window, const char* name)
{
    int show = Window_GetShowState(window);
    Rect r = show == SHOW_NORMAL ? Window_GetRect(window) : Window_GetNormalRect(window);
    char file[PATH_SIZE];
    if (!Path_InFolder(file, g_folder, name)) return 0;
    FILE* f = fopen(file, "wb");
    if (!f) return 0;
    // A hidden window is recorded as normal. A minimised state is written as it is, and
    // Placement_Restore shows it as normal.
    bool ok = FileOut_WriteInt32(f, r.left, nullptr) && FileOut_WriteInt32(f, r.top, nullptr) &&
              FileOut_WriteInt32(f, r.right, nullptr) && FileOut_WriteInt32(f, r.bottom, nullptr) &&
              FileOut_WriteInt32(f, show == SHOW_HIDE ? SHOW_NORMAL : show, nullptr);
    // The file is closed even after a failed write, and fclose counts too because buffered data
    // may reach the disk only there.
    return (fclose(f) == 0 && ok) ? 1 : 0;
}

void Window_Center(Window* window)
{
    Rect work = Screen_GetWorkArea();
    Rect reference = work;
    Window* parent = Window_GetParent(window);
    if (parent) {
        int state = Window_GetShowState(parent);
        if (state != SHOW_HIDE && state != SHOW_MINIMIZED) reference = Window_GetRect(parent);
    }
    Rect r = Window_GetRect(window);
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    // For a reference from 100 to 900 and a width of 300, x is 100 + (800 - 300) / 2 = 350.
    int x = reference.left + (reference.right - reference.left - width) / 2;
    int y = reference.top + (reference.bottom - reference.top - height) / 2;
    if (x < work.left) x = work.left;
    if (y < work.top) y = work.top;
    if (x + width > work.right) x = work.right - width;
    if (y + height > work.bottom) y = work.bottom - height;
    Window_SetRect(window, {x, y, x + width, y + height}, false);
    Window_Show(window, SHOW_NORMAL);
}
