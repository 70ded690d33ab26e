#include "apps/arrange/dialogs_build.h"

#include <atomic>
#include <cstring>
#include <string>

#include "engine/sampler/play_tune.h"
#include "engine/sampler/sample_tune.h"
#include "framework/language.h"
#include "framework/placement.h"
#include "platform/clock.h"
#include "platform/dialog.h"

constexpr int ID_PROGRESS = 1091;
// Posted by the build thread to the dialog.
constexpr unsigned MSG_BUILD_PROGRESS = MSG_USER + 2;  // wparam percent
constexpr unsigned MSG_BUILD_END = MSG_USER + 3;       // wparam status

static const ControlTemplate kBuildControls[] = {
    {CONTROL_PROGRESS, ID_PROGRESS, "", 8, 8, 164, 12, 0},
    {CONTROL_BUTTON, IDCANCEL, "Cancel", 64, 28, 52, 15, CONTROL_DEFAULT},
};
static const DialogTemplate kBuildDialog = {"DLG_BUILDPROGRESS", "Building..", 180, 50, kBuildControls, 2};

namespace {
// What the build thread and the dialog share. The thread only reads `dialog` and writes the two
// atomics; everything the user sees happens on the window thread.
struct BuildView {
    Window* dialog = nullptr;
    std::atomic<int32_t> shown{0};      // the percentage last posted
    std::atomic<uint32_t> posted_at{0};  // tick of that post
    SampleRequest request;
    int32_t status = -1;
};
}  // namespace

static BuildView g_view;

// Build thread: posts a changed percentage, but not sooner than the interval after the last.
static void OnProgress(int32_t percent, void* context)
{
    auto* view = static_cast<BuildView*>(context);
    if (percent == view->shown) return;
    uint32_t now = Clock_GetTicks();
    if (now - view->posted_at < BUILD_PROGRESS_INTERVAL_MS) return;
    view->shown = percent;
    view->posted_at = now;
    Window_Post(view->dialog, MSG_BUILD_PROGRESS, static_cast<uintptr_t>(percent), 0);
}

// Build thread: the end is handed to the window thread, which shows any message.
static void OnCompletion(SampleRequest* request)
{
    auto* view = static_cast<BuildView*>(request->context);
    Window_Post(view->dialog, MSG_BUILD_END, static_cast<uintptr_t>(request->status), 0);
}

static const char* FileName(const std::string& path)
{
    const char* slash = std::strrchr(path.c_str(), '/');
    return slash ? slash + 1 : path.c_str();
}

static void OnEnd(Window* dialog, int32_t status)
{
    Build_Wait();
    g_view.status = status;
    if (status == 0) {
        std::string text = std::string(Language_Pick("Build Completed -> ", "ビルドが完了しました -> ")) +
                           FileName(g_view.request.output_path);
        Message_Show(dialog, text.c_str(), Language_GetTitle());
    } else if (status == 1) {
        Message_Show(dialog, "build", "error");
    }
    Dialog_End(dialog, IDOK);
}

static intptr_t BuildProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t)
{
    switch (message) {
    case MSG_INITDIALOG:
        Window_Center(dialog);
        Window_SetTitle(dialog, Language_Pick("Building..", "ビルド中…"));
        g_view.dialog = dialog;
        g_view.shown = 0;
        g_view.posted_at = Clock_GetTicks();
        g_view.request.progress = OnProgress;
        g_view.request.completion = OnCompletion;
        g_view.request.context = &g_view;
        if (!Build_Start(&g_view.request)) {
            Message_Show(dialog, "build", "error");
            Dialog_End(dialog, IDOK);
        }
        return 1;
    case MSG_BUILD_PROGRESS:
        Dialog_SetProgress(dialog, ID_PROGRESS, static_cast<int>(wparam));
        return 1;
    case MSG_BUILD_END:
        OnEnd(dialog, static_cast<int32_t>(wparam));
        return 1;
    case MSG_COMMAND:
        // The dialog stays until the thread has stopped and said so.
        if (LowWord(wparam) == IDCANCEL && Build_Cancel()) Dialog_EnableItem(dialog, IDCANCEL, false);
        return 1;
    default:
        return 0;
    }
}

int32_t BuildDialog_Run(Window* owner, const SampleRequest* request)
{
    g_view.request = *request;
    g_view.status = -1;
    Dialog_Run(owner, &kBuildDialog, BuildProc, 0);
    g_view.dialog = nullptr;
    return g_view.status;
}
