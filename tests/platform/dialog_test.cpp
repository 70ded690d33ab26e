// Template dialogs driven by the test hook: every control kind is set and read back through the
// procedure, results come back from Dialog_Run, and message boxes and file dialogs are answered.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/test_hook.h"

namespace {
// Runs an in-memory dialog template through Dialog_Run while a handler installed by each test
// plays the user. The handler works the controls and then confirms, closes or leaves the dialog
// running. TestProc answers the resulting messages, copies what it finds into g_seen and calls
// Dialog_End, whose value Dialog_Run returns to the test. g_seen is shared by the tests, so the
// fixture replaces it before each one and drops the handlers afterwards. A handler has to be
// installed before Dialog_Run is called, because that call returns only once the dialog has ended.
enum {
    ID_NAME = 1013, ID_VALUE = 1125, ID_UPDOWN = 1097, ID_COMMENT = 1122, ID_LOOP = 1001,
    ID_BEAT = 1018, ID_FILES = 1080, ID_PROGRESS = 1091, ID_TITLE = 1095, ID_ALL = 1004,
};

// No field ties the up-down to its edit; UpDownStepsItsBuddyWithinRange expects ID_VALUE, the
// entry directly before it, to change.
const ControlTemplate kControls[] = {
    {CONTROL_GROUP, -1, "Group", 2, 2, 200, 150, 0},
    {CONTROL_STATIC, ID_TITLE, "== Title ==", 8, 8, 100, 10, CONTROL_CENTER},
    {CONTROL_EDIT, ID_NAME, "", 8, 20, 80, 12, 0},
    {CONTROL_EDIT, ID_VALUE, "", 8, 36, 40, 12, CONTROL_NUMBER},
    {CONTROL_UPDOWN, ID_UPDOWN, "", 48, 36, 10, 12, 0},
    {CONTROL_MULTILINE, ID_COMMENT, "", 8, 52, 120, 30, 0},
    {CONTROL_CHECK, ID_LOOP, "Loop", 8, 86, 50, 10, 0},
    {CONTROL_DROPLIST, ID_BEAT, "", 60, 86, 40, 60, 0},
    {CONTROL_LISTVIEW, ID_FILES, "", 110, 20, 80, 60, 0},
    {CONTROL_PROGRESS, ID_PROGRESS, "", 8, 100, 120, 8, 0},
    {CONTROL_BUTTON, ID_ALL, "All", 140, 100, 40, 14, CONTROL_HIDDEN},
    {CONTROL_BUTTON, IDOK, "Ok", 100, 130, 40, 14, CONTROL_DEFAULT},
    {CONTROL_BUTTON, IDCANCEL, "Cancel", 150, 130, 40, 14, 0},
};
// The control count is computed, so a row added to kControls is picked up without a change here.
const DialogTemplate kTemplate = {"DLG_TEST", "Test", 210, 160, kControls, sizeof(kControls) / sizeof(kControls[0])};

// beat and file start at -2 because -1 is what a list reports without a selection; a value never
// read back is thus told apart from an empty selection.
struct Seen {
    std::string name, value, comment, beat_text;
    bool loop = false;
    int beat = -2, file = -2, selchanges = 0, activations = 0, timers = 0, posted = 0;
    bool close_seen = false;
};
// Reset per test, not per dialog: the second dialog of the timer test still sees timers at 3 from
// the first.
Seen g_seen;

// Returns 1 for a message it has dealt with and 0 to leave it to the default handling. Each way of
// ending uses its own result (42, IDOK, IDCANCEL, 7 or 8), so the value from Dialog_Run tells a
// test which path closed the dialog.
intptr_t TestProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    char text[256];
    switch (message) {
    case MSG_INITDIALOG:
        // lparam is the last argument of Dialog_Run; 99 selects the early end, the other runs pass
        // 0.
        if (lparam == 99) {
            Dialog_End(dialog, 42);  // closes at once, as the dialogs without a unit do
            return 1;
        }
        Dialog_LimitText(dialog, ID_NAME, 16);
        Dialog_SetUpDownRange(dialog, ID_UPDOWN, -96, 96);
        for (const char* beat : {"3", "4", "6"}) Dialog_ListAdd(dialog, ID_BEAT, beat, 0);
        // Starts on "4", so the test's choice of index 2 is a real change and cannot pass by
        // default.
        Dialog_ListSetSelection(dialog, ID_BEAT, 1);
        // The last argument is the row's image, read back later as 3 for "song.wav". No row is
        // selected here, which the first test relies on when it expects -1.
        Dialog_ListAdd(dialog, ID_FILES, "..", 1);
        Dialog_ListAdd(dialog, ID_FILES, "song.wav", 3);
        return 1;
    case MSG_COMMAND:
        switch (LowWord(wparam)) {
        case ID_FILES:
            // The low word carries the control, the high word what happened to it; selection and
            // activation are counted apart.
            if (HighWord(wparam) == NOTIFY_SELCHANGE) g_seen.selchanges++;
            if (HighWord(wparam) == NOTIFY_ACTIVATE) g_seen.activations++;
            return 1;
        case IDOK:
            // Everything is copied out before Dialog_End, since g_seen is what the tests look at
            // once Dialog_Run has returned.
            Dialog_GetItemText(dialog, ID_NAME, text, sizeof(text));
            g_seen.name = text;
            Dialog_GetItemText(dialog, ID_VALUE, text, sizeof(text));
            g_seen.value = text;
            Dialog_GetItemText(dialog, ID_COMMENT, text, sizeof(text));
            g_seen.comment = text;
            Dialog_GetItemText(dialog, ID_BEAT, text, sizeof(text));
            g_seen.beat_text = text;
            g_seen.loop = Dialog_GetCheck(dialog, ID_LOOP);
            g_seen.beat = Dialog_ListGetSelection(dialog, ID_BEAT);
            g_seen.file = Dialog_ListGetSelection(dialog, ID_FILES);
            Dialog_End(dialog, IDOK);
            return 1;
        case IDCANCEL:
            Dialog_End(dialog, IDCANCEL);
            return 1;
        }
        return 0;
    case MSG_TIMER:
        // Waiting for the third message shows that one Window_SetTimer call keeps repeating. The
        // exact comparison also means a count already past 3 would not end a later dialog.
        if (++g_seen.timers == 3) {
            Window_KillTimer(dialog, static_cast<unsigned>(wparam));
            Dialog_End(dialog, 7);
        }
        return 1;
    case MSG_USER:
        g_seen.posted = static_cast<int>(wparam);
        Dialog_End(dialog, 8);
        return 1;
    case MSG_CLOSE:
        g_seen.close_seen = true;
        return 0;  // left to the default: IDCANCEL
    }
    return 0;
}

class DialogTest : public testing::Test {
protected:
    void SetUp() override { g_seen = Seen{}; }
    // Handlers capture locals of the test body by reference, so they must be gone before another
    // test could trigger one.
    void TearDown() override { TestHook_Clear(); }
};
}  // namespace

TEST_F(DialogTest, HookFillsEveryControlKindAndConfirms)
{
    std::string hooked;
    TestHook_SetDialogHandler([&](Window* dialog, const char* name) {
        hooked = name;
        EXPECT_FALSE(Dialog_IsItemVisible(dialog, ID_ALL));
        EXPECT_EQ(Dialog_ListGetSelection(dialog, ID_FILES), -1);
        // ID_NAME is limited to 16 characters, so only "a name longer th" is kept.
        TestHook_Type(dialog, ID_NAME, "a name longer than sixteen");
        TestHook_Type(dialog, ID_VALUE, "x12");  // refused by the number field
        TestHook_Type(dialog, ID_VALUE, "95");
        TestHook_Type(dialog, ID_COMMENT, "line 1\nline 2");
        TestHook_Click(dialog, ID_LOOP);
        TestHook_Select(dialog, ID_BEAT, 2);
        TestHook_Select(dialog, ID_FILES, 1);
        TestHook_Activate(dialog, ID_FILES, 1);
        // 150 lies above the top of the scale and has to be held at 100.
        Dialog_SetProgress(dialog, ID_PROGRESS, 150);
        EXPECT_EQ(Dialog_GetProgress(dialog, ID_PROGRESS), 100);
        char text[64];
        Dialog_ListGetText(dialog, ID_FILES, 1, text, sizeof(text));
        EXPECT_STREQ(text, "song.wav");
        EXPECT_EQ(Dialog_ListGetImage(dialog, ID_FILES, 1), 3);
        // Comes last: the click makes TestProc read all the controls and end the dialog.
        TestHook_Click(dialog, IDOK);
    });
    EXPECT_EQ(Dialog_Run(nullptr, &kTemplate, TestProc, 0), IDOK);
    EXPECT_EQ(hooked, "DLG_TEST");
    EXPECT_EQ(g_seen.name, "a name longer th");
    EXPECT_EQ(g_seen.value, "95");
    EXPECT_EQ(g_seen.comment, "line 1\nline 2");
    EXPECT_TRUE(g_seen.loop);
    EXPECT_EQ(g_seen.beat, 2);
    EXPECT_EQ(g_seen.beat_text, "6");
    EXPECT_EQ(g_seen.file, 1);
    // Only a lower bound, because row 1 is first selected and then activated, and the test leaves
    // open whether the activation reports another change.
    EXPECT_GE(g_seen.selchanges, 1);
    EXPECT_EQ(g_seen.activations, 1);
}

TEST_F(DialogTest, EscapeSendsCloseThenCancel)
{
    TestHook_SetDialogHandler([](Window* dialog, const char*) { TestHook_CloseDialog(dialog); });
    EXPECT_EQ(Dialog_Run(nullptr, &kTemplate, TestProc, 0), IDCANCEL);
    EXPECT_TRUE(g_seen.close_seen);
}

TEST_F(DialogTest, EndingDuringInitialisationNeverShowsIt)
{
    bool hooked = false;
    TestHook_SetDialogHandler([&](Window*, const char*) { hooked = true; });
    // Dialog_End inside MSG_INITDIALOG must still deliver its 42, and the handler must not be
    // called for a dialog that is already over.
    EXPECT_EQ(Dialog_Run(nullptr, &kTemplate, TestProc, 99), 42);
    EXPECT_FALSE(hooked);
}

TEST_F(DialogTest, TimersAndPostsFromOtherThreadsReachTheProcedure)
{
    // The handler returns with the dialog still open; the timer messages end it from TestProc.
    TestHook_SetDialogHandler([](Window* dialog, const char*) { Window_SetTimer(dialog, 1, 5); });
    EXPECT_EQ(Dialog_Run(nullptr, &kTemplate, TestProc, 0), 7);
    EXPECT_EQ(g_seen.timers, 3);

    // Declared outside the handler because destroying a std::thread that has not been joined
    // terminates the program. It is joined after Dialog_Run returns.
    std::thread poster;
    TestHook_SetDialogHandler([&](Window* dialog, const char*) {
        poster = std::thread([dialog] { Window_Post(dialog, MSG_USER, 5, 0); });
    });
    EXPECT_EQ(Dialog_Run(nullptr, &kTemplate, TestProc, 0), 8);
    poster.join();
    EXPECT_EQ(g_seen.posted, 5);
}

TEST_F(DialogTest, UpDownStepsItsBuddyWithinRange)
{
    std::vector<std::string> values;
    TestHook_SetDialogHandler([&](Window* dialog, const char*) {
        char text[32];
        TestHook_Step(dialog, ID_UPDOWN, 2);  // an empty field counts as 0
        Dialog_GetItemText(dialog, ID_VALUE, text, sizeof(text));
        values.push_back(text);
        TestHook_Type(dialog, ID_VALUE, "95");
        TestHook_Step(dialog, ID_UPDOWN, 3);
        Dialog_GetItemText(dialog, ID_VALUE, text, sizeof(text));
        values.push_back(text);
        // From 96 this would reach -404; the lower limit stops it at -96, which TestProc reads on
        // IDOK.
        TestHook_Step(dialog, ID_UPDOWN, -500);
        TestHook_Click(dialog, IDOK);
    });
    EXPECT_EQ(Dialog_Run(nullptr, &kTemplate, TestProc, 0), IDOK);
    EXPECT_EQ(values, (std::vector<std::string>{"2", "96"}));
    EXPECT_EQ(g_seen.value, "-96");
}

TEST_F(DialogTest, MessageBoxAndFileDialogAnswersComeFromTheHooks)
{
    std::string text, caption;
    // The answer depends on the type, so getting IDNO back proves that the type reached the
    // handler as well as the two texts.
    TestHook_SetMessageBoxHandler([&](const char* t, const char* c, MessageBoxType type) {
        text = t;
        caption = c;
        return type == MESSAGEBOX_YESNOCANCEL ? IDNO : IDOK;
    });
    EXPECT_EQ(MessageBox_Show(nullptr, "may i save?", "dorvak", MESSAGEBOX_YESNOCANCEL), IDNO);
    EXPECT_EQ(text, "may i save?");
    EXPECT_EQ(caption, "dorvak");

    TestHook_SetFileBoxHandler([](const FileBoxRequest* request) {
        EXPECT_TRUE(request->save);
        EXPECT_STREQ(request->path, "/tmp/proposed.dvarp");
        // The filter holds zero bytes between its parts, so a plain string comparison would stop
        // after the first one. Both sides are built with a length: 15 characters, a zero, 8
        // characters, a zero and "All" make 28.
        EXPECT_EQ(std::string(request->filter, 28), std::string("dvarp {*.dvarp}\0*.dvarp*\0All", 28));
        // The request's path is used both ways: it arrives with the proposal and the choice is
        // written over it, within the caller's buffer size.
        snprintf(request->path, request->size, "%s", "/tmp/chosen.dvarp");
        return true;
    });
    char path[260] = "/tmp/proposed.dvarp";
    FileBoxRequest request{nullptr, path, sizeof(path), nullptr, "Save", "dvarp",
                           "dvarp {*.dvarp}\0*.dvarp*\0All files {*.*}\0*.*\0", true};
    EXPECT_TRUE(FileBox_Run(&request));
    EXPECT_STREQ(path, "/tmp/chosen.dvarp");
}

// A message longer than its one-line place: the text grows and takes the dialog with it.
TEST_F(DialogTest, AStaticTextTallerThanItsPlaceGrowsTheDialog)
{
    static const ControlTemplate kMessage[] = {
        {CONTROL_STATIC, ID_TITLE, "---", 8, 12, 172, 12, CONTROL_CENTER},
        {CONTROL_BUTTON, IDOK, "Ok", 68, 34, 52, 15, CONTROL_DEFAULT},
    };
    // The 2 is the number of rows in kMessage, counted by hand; change both together.
    static const DialogTemplate kMessageTemplate = {"DLG_MESSAGE", "", 187, 59, kMessage, 2};
    int short_height = 0, long_height = 0;
    TestHook_SetDialogHandler([&](Window* dialog, const char*) {
        // Taken with the placeholder text, so a message that fits its place can be shown to leave
        // the height alone.
        const Rect before = Window_GetRect(dialog);
        Dialog_SetItemText(dialog, ID_TITLE, "One line.");
        short_height = Window_GetRect(dialog).bottom - Window_GetRect(dialog).top;
        EXPECT_EQ(short_height, before.bottom - before.top);
        Dialog_SetItemText(dialog, ID_TITLE, "Could not save the voice.\nThe folder does not exist.\nA third line.");
        long_height = Window_GetRect(dialog).bottom - Window_GetRect(dialog).top;
        TestHook_Click(dialog, IDOK);
    });
    // A procedure of its own, as TestProc would fill controls this template does not have. It
    // captures nothing and so converts to a plain function pointer.
    Dialog_Run(nullptr, &kMessageTemplate, [](Window* dialog, unsigned message, uintptr_t wparam, intptr_t) -> intptr_t {
        if (message == MSG_COMMAND && LowWord(wparam) == IDOK) Dialog_End(dialog, IDOK);
        return message == MSG_INITDIALOG || message == MSG_COMMAND;
    }, 0);
    // Compares the two heights only, without fixing by how much the dialog grows.
    EXPECT_GT(long_height, short_height);
}
