/*
 * Supplies the build date and file version, sets the window icon from an embedded resource and
 * opens the desktop's volume control. The functions share no changing state and can be called in
 * any order.
 */
#include "framework/app_info.h"

#include <cstdio>
#include <cstring>

#include <vector>

#include "engine/base/resource.h"
#include "framework/language.h"
#include "platform/image.h"
#include "platform/shell.h"
#include "platform/window.h"

static const int FILE_VERSION[4] = {0, 5, 1, 0};

void App_ParseBuildDate(const char* text, int* year, int* month, int* day)
{
    static const char* const kMonths[] = {"XXX", "Jan", "Feb", "Mar", "Apr", "May",
                                          "Jun", "Jul", "Aug", "Sep", "Oct", "Nov"};
    char month_text[16] = {};
    int d = 0, y = 0;
    // The width 15 leaves room for the terminator in month_text. Null or empty text matches
    // nothing, so year and day stay 0 and the month is 12.
    sscanf(text ? text : "", "%15s %d %d", month_text, &d, &y);
    int m = 12;
    for (int i = 0; i < 12; i++) {
        // "Nov 22 2005" matches at index 11 and gives 2005, 11, 22.
        if (strncmp(month_text, kMonths[i], 3) == 0) {
            m = i;
            break;
        }
    }
    *year = y;
    *month = m;
    *day = d;
}

void App_GetBuildDate(int* year, int* month, int* day)
{
    // __DATE__ pads a one-digit day with a space, which %d skips.
    App_ParseBuildDate(__DATE__, year, month, day);
}

bool App_SetWindowIcon(Window* window)
{
    ResourceBlock block;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    // Decoding runs only if the resource was found; either failure leaves the window's icon
    // unchanged.
    if (!Resource_Find("0", "ICON", &block) || !Image_Decode(block.data, block.size, &pixels, &width, &height)) {
        return false;
    }
    Window_SetIcon(window, pixels.data(), width, height);
    return true;
}

int App_GetFileVersion(int* a, int* b, int* c, int* d)
{
    *a = FILE_VERSION[0];
    *b = FILE_VERSION[1];
    *c = FILE_VERSION[2];
    *d = FILE_VERSION[3];
    return 1;
}

int VolumeControl_Open(Window* window)
{
    if (Shell_OpenVolumeControl()) return 1;
    Message_Show(window,
                 Language_Pick("No volume control was found.\nInstall pavucontrol (or pwvucontrol) to set the volume.",
                               "音量の調節プログラムが見つかりません。\npavucontrol（または pwvucontrol）をインストールしてください。"),
                 Language_Pick("Volume", "音量"));
    return 0;
}
