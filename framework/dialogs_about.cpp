/*
 * Shows the modal About box for one of three programs. AboutDialog_Run turns the program number
 * into a control table and an AboutLayout, leaves the layout in g_layout, and Dialog_Run then
 * drives AboutProc, which fills in the version, product and beta lines as the dialog starts. The
 * layout is set only while the dialog runs, so AboutProc cannot work outside AboutDialog_Run.
 */
#include "framework/dialogs_about.h"

#include <cstdio>

#include "framework/app_info.h"
#include "framework/language.h"
#include "framework/placement.h"
#include "platform/dialog.h"

constexpr int ABOUT_BETA = 1000;
constexpr int ABOUT_PRODUCT = 1200;
constexpr int ABOUT_MAKER = 1201;

namespace {
struct AboutLayout {
    int title;     // "== About ==", translated from the program's table
    int version;
    const char* product;
};
}  // namespace

// The composer's resources number the controls apart from the other two programs'.
static const AboutLayout kLayouts[] = {
    {1002, 1033, "dorvak Arrange"},
    {1001, 1003, "dorvak Voice"},
    {1001, 1003, "dorvak Player"},
};

static const ControlTemplate kArrangeControls[] = {
    {CONTROL_STATIC, 1002, "== About ==", 8, 8, 148, 10, CONTROL_CENTER},
    {CONTROL_STATIC, ABOUT_PRODUCT, "", 8, 24, 148, 10, CONTROL_CENTER},
    {CONTROL_STATIC, ABOUT_MAKER, "Ombrel", 8, 36, 148, 10, CONTROL_CENTER},
    {CONTROL_STATIC, 1033, "", 8, 50, 148, 10, CONTROL_CENTER},
    {CONTROL_STATIC, ABOUT_BETA, "", 8, 62, 148, 10, CONTROL_CENTER},
    {CONTROL_BUTTON, IDOK, "Ok", 56, 78, 52, 15, CONTROL_DEFAULT},
};
static const ControlTemplate kOtherControls[] = {
    {CONTROL_STATIC, 1001, "== About ==", 8, 8, 148, 10, CONTROL_CENTER},
    {CONTROL_STATIC, ABOUT_PRODUCT, "", 8, 24, 148, 10, CONTROL_CENTER},
    {CONTROL_STATIC, ABOUT_MAKER, "Ombrel", 8, 36, 148, 10, CONTROL_CENTER},
    {CONTROL_STATIC, 1003, "", 8, 50, 148, 10, CONTROL_CENTER},
    {CONTROL_STATIC, ABOUT_BETA, "", 8, 62, 148, 10, CONTROL_CENTER},
    {CONTROL_BUTTON, IDOK, "Ok", 56, 78, 52, 15, CONTROL_DEFAULT},
};
static const DialogTemplate kArrangeAbout = {"DLG_ABOUT", "About", 164, 100, kArrangeControls,
                                             sizeof(kArrangeControls) / sizeof(kArrangeControls[0])};
static const DialogTemplate kOtherAbout = {"DLG_ABOUT", "About", 164, 100, kOtherControls,
                                           sizeof(kOtherControls) / sizeof(kOtherControls[0])};

static const AboutLayout* g_layout = nullptr;

static intptr_t AboutProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t)
{
    switch (message) {
    case MSG_INITDIALOG: {
        Window_Center(dialog);
        Language_TranslateDialog(dialog);
        int a, b, c, d, year, month, day;
        App_GetFileVersion(&a, &b, &c, &d);
        App_GetBuildDate(&year, &month, &day);
        char text[96];
        // Month and day are padded to two digits and the version parts are not: parts 1, 2, 3, 4
        // begin the text "version.1.2.3.4", and month 3 prints as 03.
        snprintf(text, sizeof(text), "version.%d.%d.%d.%d - %04d/%02d/%02d", a, b, c, d, year, month, day);
        Dialog_SetItemText(dialog, g_layout->version, text);
        Dialog_SetItemText(dialog, ABOUT_PRODUCT, g_layout->product);
        Dialog_SetItemText(dialog, ABOUT_BETA, "beta test");
        return 1;
    }
    case MSG_COMMAND:
        // Cancel ends the box with the same result as "Ok"; AboutDialog_Run ignores the result.
        if (LowWord(wparam) == IDOK || LowWord(wparam) == IDCANCEL) Dialog_End(dialog, IDOK);
        return 1;
    default:
        return 0;
    }
}

void AboutDialog_Run(Window* owner, int program)
{
    // Any number outside DialogProgram becomes the player's, so −1 and 7 both give 2. This keeps
    // the index inside kLayouts, whose three entries must stay in the enum's order.
    if (program < DIALOG_ARRANGE || program > DIALOG_PLAYER) program = DIALOG_PLAYER;
    g_layout = &kLayouts[program];
    Dialog_Run(owner, program == DIALOG_ARRANGE ? &kArrangeAbout : &kOtherAbout, AboutProc, 0);
    g_layout = nullptr;
}
