// Unsaved work in the voice editor: the title's "*", "may i save?" before changes are given up,
// and a killed editor's changes recovered from its autosave at the next start.
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "apps/voice/voice_guard.h"
#include "platform/clock.h"
#include "tests/apps/voice/voice_fixture.h"

namespace {

// A file that cannot be opened gives an empty string, so callers make sure that the file was
// written before they compare.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Edits through the window procedure: voice A copied over B, and the unit's key set to 60.
void MakeEdits(Window* window)
{
    // This replaces the fixture's dialog hook and stays after the return: dialog_handler is no
    // longer asked and every dialog is confirmed. A test that needs the fixture's answers must
    // install them again.
    TestHook_SetDialogHandler([](Window* dialog, const char* name) {
        if (std::string(name) == "DLG_UNIT") TestHook_Type(dialog, UNIT_KEY_EDIT, "60");
        TestHook_Click(dialog, IDOK);
    });
    Window_Send(window, MSG_COMMAND, CMD_COPY_A_TO_B, 0);
    Window_Send(window, MSG_COMMAND, CMD_UNIT, 0);
}

}  // namespace

// The child of the crash test: starts in the folders it is given, edits, leaves what it edited in
// "edited.dvvoice", waits for the autosave and dies as a crash would.
int VoiceCrashChild(int argc, char** argv)
{
    // The arguments are the flag, the module folder and the file to write. Each failure has its
    // own exit code, which the parent prints, so the code tells how far the child came.
    if (argc != 4) return 2;
    TestHook_SetMessageBoxHandler([](const char*, const char*, MessageBoxType) { return IDOK; });
    if (Voice_Start(argv[2], "") != VOICE_RUNNING) return 3;
    MakeEdits(Voice_GetWindow());
    // This file is the reference the parent later compares with the recovered or kept voice, byte
    // for byte.
    if (!VoiceGuard_IsModified() || !VoiceFile_Write(argv[3])) return 4;
    // The parent's SetUp set DORVAK_HOME and the child inherits it, so both look at the same
    // autosave.
    const std::string autosave = std::string(getenv("DORVAK_HOME")) + "/dvv_temp/autosave.dvvoice";
    // The unsigned difference stays right when the tick counter wraps. Pumping events keeps the
    // editor running while it waits; after 20 seconds the child dies anyway and the parent finds
    // no autosave.
    uint32_t start = Clock_GetTicks();
    while (!std::filesystem::exists(autosave) && Clock_GetTicks() - start < 20000) Platform_ProcessEvents(20);
    // SIGKILL cannot be caught, so neither Voice_Shutdown nor a destructor gets to tidy the
    // autosave away.
    raise(SIGKILL);
    return 5;
}

TEST_F(VoiceTest, TheTitleMarksUnsavedChangesUntilTheyAreSaved)
{
    Start();
    EXPECT_EQ(Title(), "dorvak Voice [-]");
    MakeEdits(window);
    EXPECT_TRUE(VoiceGuard_IsModified());
    EXPECT_EQ(Title(), "dorvak Voice [-]*");
    const std::string path = files.File("saved.dvvoice");
    // The voice has no file yet, so Save asks for one; returning true stands for a user who
    // confirmed the path.
    TestHook_SetFileBoxHandler([&](const FileBoxRequest* request) {
        snprintf(request->path, request->size, "%s", path.c_str());
        return true;
    });
    Command(CMD_SAVE);
    EXPECT_EQ(Title(), "dorvak Voice [saved.dvvoice]");
    // Taking an edit back by hand leaves nothing unsaved.
    UnitRecord* unit = VoiceEdit_GetUnit();
    // The key is held in 256ths: the saved 60 is 15360 and 61 is 15616. Writing the material
    // directly and putting it back shows that the modified state comes from comparing with what
    // was saved, not from a flag set by edits.
    unit->material.basic_key = 61 * 256;
    EXPECT_TRUE(VoiceGuard_IsModified());
    unit->material.basic_key = 60 * 256;
    EXPECT_FALSE(VoiceGuard_IsModified());
}

TEST_F(VoiceTest, UnsavedChangesAreSavedOrGivenUpOnlyWhenTheUserSaysSo)
{
    // What the user answers to "may i save?" before closing, loading a dropped file, or Initialize.
    const std::string saved = files.File("mine.dvvoice");
    // Initialize answered with IDNO is not in this table; the undo test in voice_history_test.cpp
    // goes through it.
    struct Case {
        const char* what;
        int answer;
        bool goes_on;    // the close, drop or initialize happens
        bool saves;
    } cases[] = {
        {"close", IDCANCEL, false, false}, {"close", IDNO, true, false},  {"close", IDYES, true, true},
        {"drop", IDCANCEL, false, false},  {"drop", IDNO, true, false},   {"drop", IDYES, true, true},
        {"initialize", IDCANCEL, false, false}, {"initialize", IDYES, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " answered " + std::to_string(c.answer));
        // The file of an earlier round would make the check for a save pass by mistake.
        std::filesystem::remove(saved);
        // The last round's answer must not reach boxes shown while the editor starts.
        box_answer = IDOK;
        Start();
        MakeEdits(window);
        const std::vector<int32_t> edited = EditorState();
        // MakeEdits left its own dialog hook behind, and with it the dialog_handler set below for
        // Initialize would not be asked.
        SetUp();  // the fixture's answering hooks again
        // Messages from the start are dropped, so that shown[0] is the question under test.
        shown.clear();
        TestHook_SetFileBoxHandler([&](const FileBoxRequest* request) {
            snprintf(request->path, request->size, "%s", saved.c_str());
            return true;
        });
        box_answer = c.answer;
        bool closed = false;
        if (std::string(c.what) == "close") {
            TestHook_Close(window);
            closed = Voice_GetWindow() == nullptr;
            EXPECT_EQ(closed, c.goes_on);
        } else if (std::string(c.what) == "drop") {
            TestHook_Drop(window, {Demo("pad.dvvoice")});
            Pump(20);
            // Comparing the two truth values checks both directions: a drop that goes on must show
            // the new name, and a cancelled one must not.
            EXPECT_EQ(Title() == "dorvak Voice [pad.dvvoice]", c.goes_on) << Title();
        } else {
            dialog_handler = [](Window* dialog, const char*) { TestHook_Click(dialog, IDOK); };
            Command(CMD_INITIALIZE);
            // Before the command the title ends in "[-]*", so the missing star alone tells an
            // initialized voice from the edited one.
            EXPECT_EQ(Title() == "dorvak Voice [-]", c.goes_on) << Title();
        }
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0], (Shown{"may i save?", "dorvak Voice"}));
        EXPECT_EQ(std::filesystem::exists(saved), c.saves);
        // After a close there is no editor left to compare, and after a drop or Initialize that
        // went on the voice is meant to differ.
        if (!closed && !c.goes_on) {
            EXPECT_EQ(EditorState(), edited);  // nothing lost
        }
        Voice_Shutdown();
        shown.clear();
    }
}

TEST_F(VoiceTest, AKilledEditorsChangesAreRecoveredOrKeptAside)
{
    // Set before the spawn, because the child receives it through environ.
    setenv("DORVAK_AUTOSAVE_SECONDS", "1", 1);
    const std::string autosave = home.File("dvv_temp/autosave.dvvoice");
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "recovered" : "kept aside");
        const std::string edited = files.File("edited.dvvoice");
        // posix_spawn takes pointers to writable characters, so the arguments live in named
        // strings that last beyond the call. The path /proc/self/exe starts this same test program
        // again as a fresh process.
        std::string self = "/proc/self/exe", flag = "--child", folder = module.path(), out = edited;
        char* argv[] = {self.data(), flag.data(), folder.data(), out.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A child that gave up early exits normally instead of by a signal, and its code from 2 to
        // 5 is printed here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
        ASSERT_TRUE(std::filesystem::exists(autosave));

        std::vector<Shown> asked;
        // Installed before Start, because the editor asks about recovery while it starts.
        TestHook_SetMessageBoxHandler([&](const char* text, const char* caption, MessageBoxType type) {
            asked.push_back({text, caption});
            EXPECT_EQ(type, MESSAGEBOX_YESNO);
            return answer;
        });
        Start();
        ASSERT_EQ(asked.size(), 1u);
        // Searching backwards from position 0 can match only at the beginning, so this is a test
        // for the prefix; what follows it is left open.
        EXPECT_EQ(asked[0].text.rfind("Recover the unsaved changes of an untitled voice from ", 0), 0u) << asked[0].text;
        if (answer == IDYES) {
            // The edited voice, unsaved, event for event.
            EXPECT_EQ(Title(), "dorvak Voice [-]*");
            const std::string now = files.File("now.dvvoice");
            ASSERT_TRUE(VoiceFile_Write(now.c_str()));
            EXPECT_EQ(Bytes(now), Bytes(edited));
        } else {
            EXPECT_EQ(Title(), "dorvak Voice [-]");
            EXPECT_FALSE(std::filesystem::exists(autosave));
            // Both rounds share one home folder, so exactly one file also shows that the recovered
            // round put nothing here.
            size_t kept = 0;
            for (const auto& entry : std::filesystem::directory_iterator(home.File("dvv_temp/autosave_kept"))) {
                EXPECT_EQ(Bytes(entry.path()), Bytes(edited));
                kept++;
            }
            EXPECT_EQ(kept, 1u);
        }
        Voice_Shutdown();
        if (answer == IDYES) {
            EXPECT_TRUE(std::filesystem::exists(autosave));  // until saved or closed
        }
        // A leftover autosave would make the next child meet the recovery question at its start,
        // and end its wait before it had saved its own edits.
        std::filesystem::remove(autosave);
    }
    unsetenv("DORVAK_AUTOSAVE_SECONDS");
}

TEST_F(VoiceTest, AFailedSaveLeavesTheAutosaveInPlace)
{
    setenv("DORVAK_AUTOSAVE_SECONDS", "1", 1);
    Start();
    MakeEdits(window);
    const std::string autosave = home.File("dvv_temp/autosave.dvvoice");
    uint32_t start = Clock_GetTicks();
    while (!std::filesystem::exists(autosave) && Clock_GetTicks() - start < 10000) Pump(20);
    ASSERT_TRUE(std::filesystem::exists(autosave));
    // The folders in this path do not exist, so the write fails although the user confirmed the
    // box. A message about it is confirmed by the handlers already in place.
    TestHook_SetFileBoxHandler([&](const FileBoxRequest* request) {
        snprintf(request->path, request->size, "%s", files.File("no/such/folder/x.dvvoice").c_str());
        return true;
    });
    Command(CMD_SAVE);
    EXPECT_TRUE(std::filesystem::exists(autosave));
    // The voice must still count as untitled and unsaved, so a failed save takes over neither the
    // new name nor the clean state.
    EXPECT_EQ(Title(), "dorvak Voice [-]*");
    unsetenv("DORVAK_AUTOSAVE_SECONDS");
}
