// The material browser driven through the dialog hook: listing and navigation, reading the
// selected file for its preview, "Ok" and "Cancel", and the marker files behind the check boxes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/materials/pcm.h"
#include "engine/materials/voice.h"
#include "engine/materials/wav.h"
#include "framework/dialogs_browser.h"
#include "framework/paths.h"
#include "platform/dialog.h"
#include "platform/shell.h"
#include "platform/test_hook.h"
#include "tests/framework/test_folder.h"

namespace {
// Control numbers of the browser dialog, repeated here by hand. They have to match the dialog's
// own numbers, or the tests would read and click the wrong controls.
enum { FILES = 1080, PATH = 1081, INFO = 1082, RENAME = 1126, FOLD = 1140 };

// One row of the file list: its text and its image number. Comparing both means a row with the
// right name but the wrong icon fails too.
struct Item {
    std::string name;
    int kind;
    bool operator==(const Item& other) const { return name == other.name && kind == other.kind; }
};

std::string Text(Window* dialog, int id)
{
    char text[512];
    Dialog_GetItemText(dialog, id, text, sizeof(text));
    return text;
}

// Rows come back in display order, so comparing the whole vector checks the sorting along with the
// contents.
std::vector<Item> Items(Window* dialog)
{
    std::vector<Item> items;
    for (int i = 0; i < Dialog_ListGetCount(dialog, FILES); i++) {
        char text[PATH_SIZE];
        Dialog_ListGetText(dialog, FILES, i, text, sizeof(text));
        items.push_back({text, Dialog_ListGetImage(dialog, FILES, i)});
    }
    return items;
}

// Matches the exact spelling, case included, and gives -1 when no row fits. The list is read
// afresh on each call, so the index is still right after a navigation has replaced the rows.
int IndexOf(Window* dialog, const std::string& name)
{
    std::vector<Item> items = Items(dialog);
    for (size_t i = 0; i < items.size(); i++) {
        if (items[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// `as` is the name in the test folder and may differ from the source name, which lets a test give
// the copy an extension in mixed case. The copy throws if that name already exists there.
void CopyDemo(const TestFolder& folder, const char* material, const std::string& as)
{
    std::filesystem::copy_file(std::string(DORVAK_DEMO_DIR) + "/my_material/" + material, folder.File(as));
}

// A 16-bit mono WAV of `frames` frames at 22050 Hz.
void WriteWav(const std::string& path, int32_t frames)
{
    PcmData pcm;
    // A failed ASSERT in this helper returns from the helper only; the calling test records the
    // failure but runs on.
    ASSERT_TRUE(Pcm_Create(&pcm, 1, 22050, 16, frames));
    ASSERT_TRUE(Pcm_WriteWav(path.c_str(), &pcm, nullptr));
}

// Each test gets a new fixture, and with it its own folders and a zeroed request. The marker files
// live in a second folder, apart from the one being browsed.
class BrowserTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the first Run, because the dialog takes the initial state of its
        // check boxes from files in this folder.
        MarkerFile_SetFolder(markers.path().c_str());
        std::filesystem::create_directory(folder.File("sub"));
        // This folder, notes.txt and .secret.wav are entries that the listing must leave out; the
        // listing test compares complete lists, so any of them showing up fails it.
        std::filesystem::create_directory(folder.File(".hidden"));
        WriteWav(folder.File("tone.wav"), 11025);
        WriteWav(folder.File("LOUD.WAV"), 2205);
        CopyDemo(folder, "lead.dvvoice", "lead.dvvoice");
        CopyDemo(folder, "kick.dvnoise", "kick.DvNoise");
        folder.Write("notes.txt", "not a material");
        folder.Write(".secret.wav", "hidden");
    }
    // The handler holds references to the arguments of a finished Run, so it must not stay
    // installed after the test.
    void TearDown() override { TestHook_Clear(); }

    // Runs the browser on `start` with `flags`; `drive` acts on the open dialog.
    int Run(const std::string& start, int32_t flags, const std::function<void(Window*)>& drive)
    {
        // The request is both input and output: Run overwrites flags and path before the dialog
        // opens, and the tests read the same two fields afterwards to see what the dialog stored.
        request.flags = flags;
        snprintf(request.path, sizeof(request.path), "%s", start.c_str());
        TestHook_SetDialogHandler([&](Window* dialog, const char* name) {
            EXPECT_STREQ(name, "DLG_HEARSELECT");
            drive(dialog);
            // Ends a dialog that `drive` left open. If `drive` already closed it, through "Ok" for
            // example, the list is gone and no second click is sent.
            if (Dialog_HasItem(dialog, FILES)) TestHook_Click(dialog, IDCANCEL);
        });
        return BrowserDialog_Run(nullptr, &request);
    }

    TestFolder folder;
    TestFolder markers;
    BrowserRequest request{};
};
}  // namespace

// The expected order is by character code, not by alphabet: "LOUD.WAV" stands before
// "kick.DvNoise" because capitals sort before small letters. Folders are mixed in with the files,
// with only ".." kept on top, and extensions count in any case.
TEST_F(BrowserTest, ListsFoldersAndTheRequestedKindsSortedByName)
{
    std::vector<Item> all, voices;
    std::string path_field;
    bool ok_enabled = true;
    Run(folder.path(), BROWSER_LIST_WAV | BROWSER_LIST_DVVOICE | BROWSER_LIST_DVNOISE, [&](Window* dialog) {
        all = Items(dialog);
        path_field = Text(dialog, PATH);
        ok_enabled = Dialog_IsItemEnabled(dialog, IDOK);
    });
    EXPECT_EQ(path_field, folder.path());
    EXPECT_FALSE(ok_enabled);
    EXPECT_EQ(all, (std::vector<Item>{{"..", BROWSER_ITEM_UP},
                                      {"LOUD.WAV", BROWSER_ITEM_WAV},
                                      {"kick.DvNoise", BROWSER_ITEM_DVNOISE},
                                      {"lead.dvvoice", BROWSER_ITEM_DVVOICE},
                                      {"sub", BROWSER_ITEM_FOLDER},
                                      {"tone.wav", BROWSER_ITEM_WAV}}));

    // The kind flags filter files only, so ".." and "sub" remain although just voices are asked
    // for. The additional bit 0x100 must not change the list.
    Run(folder.path(), BROWSER_LIST_DVVOICE | 0x100, [&](Window* dialog) { voices = Items(dialog); });
    EXPECT_EQ(voices, (std::vector<Item>{{"..", BROWSER_ITEM_UP}, {"lead.dvvoice", BROWSER_ITEM_DVVOICE},
                                         {"sub", BROWSER_ITEM_FOLDER}}));
}

TEST_F(BrowserTest, MissingStartFolderShowsTheDrives)
{
    char home[PATH_SIZE];
    ASSERT_TRUE(Shell_GetHomeFolder(home, sizeof(home)));
    std::vector<Item> items;
    // Starts as a text the dialog would not show, so that the empty path expected below can only
    // have come from the dialog.
    std::string path_field = "unset";
    Run(folder.File("gone"), BROWSER_LIST_WAV, [&](Window* dialog) {
        items = Items(dialog);
        path_field = Text(dialog, PATH);
    });
    EXPECT_EQ(path_field, "");
    EXPECT_EQ(items, (std::vector<Item>{{"/", BROWSER_ITEM_DRIVE}, {home, BROWSER_ITEM_DRIVE}}));
}

TEST_F(BrowserTest, ActivationWalksFoldersUpAndDownToTheDrives)
{
    std::vector<std::string> paths;
    std::vector<Item> drives;
    Run(folder.path(), BROWSER_LIST_WAV, [&](Window* dialog) {
        TestHook_Activate(dialog, FILES, IndexOf(dialog, "sub"));
        paths.push_back(Text(dialog, PATH));
        TestHook_Activate(dialog, FILES, IndexOf(dialog, ".."));
        paths.push_back(Text(dialog, PATH));
        // Up to the root: a folder directly below it lists the root, the root lists the drives.
        while (Text(dialog, PATH) != "/" && !Text(dialog, PATH).empty()) {
            // Row 0 is "..", so each pass climbs one level. The loop also stops on an empty path,
            // which keeps it from circling between the root and the drives.
            TestHook_Activate(dialog, FILES, 0);
        }
        paths.push_back(Text(dialog, PATH));
        // In the root, row 0 is still ".." and leads to the drive list, whose path field is empty.
        TestHook_Activate(dialog, FILES, 0);
        paths.push_back(Text(dialog, PATH));
        drives = Items(dialog);
        // Row 0 is now the drive "/", so this goes back down into the root.
        TestHook_Activate(dialog, FILES, 0);
        paths.push_back(Text(dialog, PATH));
        // Needs a "tmp" folder in the root of the machine running the test. The expected "/tmp"
        // also checks that joining a name to "/" does not double the slash.
        TestHook_Activate(dialog, FILES, IndexOf(dialog, "tmp"));
        paths.push_back(Text(dialog, PATH));
    });
    EXPECT_EQ(paths, (std::vector<std::string>{folder.File("sub"), folder.path(), "/", "", "/", "/tmp"}));
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives[0], (Item{"/", BROWSER_ITEM_DRIVE}));
}

TEST_F(BrowserTest, SelectingAFileShowsWhatItHoldsAndEnablesOk)
{
    struct Case {
        const char* name;
        std::string info;
    };
    // The seconds are frames divided by rate: 11025 / 22050 = 0.50 and 2205 / 22050 = 0.10. For
    // the voice and the noise only the first line is fixed here.
    const Case cases[] = {
        {"tone.wav", "tone.wav\r\n mono\r\n 22050 Hz\r\n 16 bps\r\n 0.50 sec"},
        {"LOUD.WAV", "LOUD.WAV\r\n mono\r\n 22050 Hz\r\n 16 bps\r\n 0.10 sec"},
        {"lead.dvvoice", "lead.dvvoice\r\n"},
        {"kick.DvNoise", "kick.DvNoise\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string info;
        bool ok_enabled = false;
        Run(folder.path(), BROWSER_LIST_WAV | BROWSER_LIST_DVVOICE | BROWSER_LIST_DVNOISE, [&](Window* dialog) {
            TestHook_Select(dialog, FILES, IndexOf(dialog, c.name));
            info = Text(dialog, INFO);
            ok_enabled = Dialog_IsItemEnabled(dialog, IDOK);
        });
        // rfind with position 0 finds the text only at the very start, so this is a prefix check
        // and further lines may follow.
        EXPECT_EQ(info.rfind(c.info, 0), 0u) << info;
        EXPECT_TRUE(ok_enabled);
    }
}

TEST_F(BrowserTest, FilesThatCannotBeReadKeepOkDisabled)
{
    // A voice file of a later version than this reader knows.
    std::string bytes = folder.Read("lead.dvvoice");
    int32_t newer = VOICE_VERSION + 1;
    // Overwrites the four bytes from offset 8, where the file keeps its version, and leaves the
    // rest of the valid voice as it was.
    memcpy(&bytes[8], &newer, 4);
    folder.Write("future.dvvoice", bytes);
    // Ten bytes end two bytes into the version field, so the reader cannot get a whole version and
    // reports "error" instead of "new format".
    folder.Write("broken.dvvoice", bytes.substr(0, 10));
    folder.Write("broken.wav", "RIFF");
    for (auto [name, info] : {std::pair<const char*, const char*>{"future.dvvoice", "new format"},
                              {"broken.dvvoice", "error"},
                              {"broken.wav", "error"}}) {
        SCOPED_TRACE(name);
        std::string shown;
        bool ok_enabled = true;
        Run(folder.path(), BROWSER_LIST_WAV | BROWSER_LIST_DVVOICE, [&](Window* dialog) {
            // A readable file goes first, so that "Ok" is enabled and the bad file has to disable
            // it again.
            TestHook_Select(dialog, FILES, IndexOf(dialog, "tone.wav"));
            TestHook_Select(dialog, FILES, IndexOf(dialog, name));
            shown = Text(dialog, INFO);
            ok_enabled = Dialog_IsItemEnabled(dialog, IDOK);
            TestHook_Click(dialog, IDOK);  // refused while disabled
        });
        EXPECT_EQ(shown, info);
        EXPECT_FALSE(ok_enabled);
    }
}

TEST_F(BrowserTest, OkReturnsThePathAndKeepsTheCheckBoxesAsMarkers)
{
    MarkerFile_Create("rename.trg");
    // Both start as the opposite of what is expected, so a handler that never ran would fail the
    // checks.
    bool rename_ticked = false, fold_ticked = true;
    int result = Run(folder.path(), BROWSER_LIST_WAV, [&](Window* dialog) {
        rename_ticked = Dialog_GetCheck(dialog, RENAME);
        fold_ticked = Dialog_GetCheck(dialog, FOLD);
        TestHook_Click(dialog, FOLD);
        TestHook_Select(dialog, FILES, IndexOf(dialog, "tone.wav"));
        TestHook_Click(dialog, IDOK);
    });
    EXPECT_TRUE(rename_ticked);
    EXPECT_FALSE(fold_ticked);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(std::string(request.path), folder.File("tone.wav"));
    // Only the rename box has a flag in the request. Fold is kept solely as its marker file.
    EXPECT_EQ(request.flags, BROWSER_LIST_WAV | BROWSER_RENAME);
    EXPECT_TRUE(markers.Exists("rename.trg"));
    EXPECT_TRUE(markers.Exists("fold.trg"));

    // Unticked now: both markers go, and the flag is cleared. Activating a file acts as "Ok".
    request.flags |= BROWSER_RENAME;
    result = Run(folder.path(), BROWSER_LIST_WAV | BROWSER_RENAME, [&](Window* dialog) {
        // Ticked because the first run left fold.trg behind, which shows that the marker carries
        // the state from one dialog to the next.
        EXPECT_TRUE(Dialog_GetCheck(dialog, FOLD));
        TestHook_Click(dialog, RENAME);
        TestHook_Click(dialog, FOLD);
        TestHook_Activate(dialog, FILES, IndexOf(dialog, "LOUD.WAV"));
    });
    ASSERT_EQ(result, 1);
    EXPECT_EQ(std::string(request.path), folder.File("LOUD.WAV"));
    EXPECT_EQ(request.flags, BROWSER_LIST_WAV);
    EXPECT_FALSE(markers.Exists("rename.trg"));
    EXPECT_FALSE(markers.Exists("fold.trg"));
}

TEST_F(BrowserTest, CancelAndOkWithoutAFileLeaveTheRequestAlone)
{
    MarkerFile_Create("fold.trg");
    int result = Run(folder.path(), BROWSER_LIST_WAV, [&](Window* dialog) {
        TestHook_Select(dialog, FILES, IndexOf(dialog, "sub"));
        // Enabled by force so that the click gets through and the refusal has to come from the
        // handling of "Ok" itself.
        Dialog_EnableItem(dialog, IDOK, true);
        TestHook_Click(dialog, IDOK);  // a folder is no choice
        EXPECT_TRUE(Dialog_HasItem(dialog, FILES));
        // Unticks Fold, but markers are written on "Ok" only, so fold.trg must survive the closing
        // below.
        TestHook_Click(dialog, FOLD);
        TestHook_Select(dialog, FILES, IndexOf(dialog, "tone.wav"));
        // Closing the window counts as "Cancel": the result is 0 and the request keeps its path
        // and flags.
        TestHook_CloseDialog(dialog);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::string(request.path), folder.path());
    EXPECT_EQ(request.flags, BROWSER_LIST_WAV);
    EXPECT_TRUE(markers.Exists("fold.trg"));
}
