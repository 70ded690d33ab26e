// Units given materials through the composer's window: the "+" button and the material browser,
// the unit menu's CHANGE, REMOVE and EXPORT, naming with and without "Rename", and what the undo
// history keeps when a unit goes.
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "apps/arrange/editing.h"
#include "apps/arrange/history.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/player_panel.h"
#include "apps/arrange/resources.h"
#include "apps/arrange/session.h"
#include "apps/arrange/unit_material.h"
#include "apps/arrange/unit_menu.h"
#include "engine/materials/wav.h"
#include "engine/sampler/play_tune.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/unit.h"
#include "framework/language.h"
#include "framework/paths.h"
#include "framework/scroll_bar.h"
#include "tests/apps/arrange/composer_fixture.h"

namespace {

// Items of DLG_HEARSELECT that the tests work by hand: the file list, the folder shown above it
// and the "Rename" tick. They have to agree with the dialog's own ids.
enum { BROWSER_FILES = 1080, BROWSER_PATH = 1081, BROWSER_RENAME_BOX = 1126 };

// Runs a shell command and returns what it prints on standard output. A pipe that cannot be opened
// gives "", and the exit status is dropped, so callers judge success by the text or by the files
// written.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// A composer with its own small material folder. Browse only sets up how the next dialogs are
// answered; ClickAdd or UnitMenu then opens them, and the test reads the outcome from the units,
// `dialogs` and the base fixture's `messages`.
class UnitMaterialTest : public ComposerTest {
protected:
    void SetUp() override
    {
        // The base comes first: the material folder is made inside its `module` folder.
        ComposerTest::SetUp();
        materials = module.File("my_material");
        std::filesystem::create_directory(materials);
        const std::string demo = std::string(DORVAK_DEMO_DIR) + "/my_material/";
        // piano.wav gets a name with a space, which then has to survive unit naming, the browser's
        // list and the command lines given to dvtool.
        for (auto [from, to] : std::vector<std::pair<std::string, std::string>>{{"piano.wav", "Piano Sound.wav"},
                                                                                {"rim.wav", "rim.wav"},
                                                                                {"lead.dvvoice", "lead.dvvoice"},
                                                                                {"bass.dvvoice", "bass.dvvoice"},
                                                                                {"kick.dvnoise", "kick.dvnoise"}}) {
            std::filesystem::copy_file(demo + from, materials + "/" + to);
        }
        // Starts like a WAV file but stops inside the header, so it shows up in the browser and
        // fails when it is read.
        std::ofstream(materials + "/damaged.wav", std::ios::binary) << "RIFF\x10\0\0\0WAVEfmt ";
    }

    // The browser picks `file` ("" cancels) with "Rename" ticked or not, by a click and Ok or, as a
    // double click does, by activating the item.
    void Browse(const std::string& file, bool rename, bool activate = false)
    {
        // Captured by value because the handler runs after Browse has returned. It stays in place
        // for later dialogs until another one replaces it.
        dialog_handler = [this, file, rename, activate](Window* dialog, const char* name) {
            dialogs.push_back(name);
            // Dialogs other than the browser are noted by name and closed, so a test can also
            // check that none appeared.
            if (std::string(name) != "DLG_HEARSELECT") return TestHook_CloseDialog(dialog);
            char folder[PATH_SIZE] = "";
            Dialog_GetItemText(dialog, BROWSER_PATH, folder, sizeof folder);
            browser_folder = folder;
            int index = -1;
            for (int i = 0; i < Dialog_ListGetCount(dialog, BROWSER_FILES); i++) {
                char text[PATH_SIZE];
                Dialog_ListGetText(dialog, BROWSER_FILES, i, text, sizeof text);
                if (file == text) index = i;
            }
            // A name missing from the list ends as a cancel as well, so a test that expects a unit
            // has to check that one was added.
            if (index < 0) return TestHook_Click(dialog, IDCANCEL);
            // Ticked before the file is chosen, since activating an item accepts the dialog at
            // once.
            Dialog_SetCheck(dialog, BROWSER_RENAME_BOX, rename);
            if (activate) return TestHook_Activate(dialog, BROWSER_FILES, index);
            TestHook_Select(dialog, BROWSER_FILES, index);
            TestHook_Click(dialog, IDOK);
        };
    }
    // The "+" button of the tab panel, clicked.
    void ClickAdd()
    {
        const Rect tab = Panels_GetLayout().tab;
        Click(tab.left + 20, tab.top + 30);
    }
    void Click(int x, int y)
    {
        // The same three messages a real click sends: the pointer arrives, the button goes down,
        // the button comes up.
        TestHook_Mouse(window, MSG_MOUSEMOVE, x, y);
        TestHook_Mouse(window, MSG_LBUTTONDOWN, x, y);
        TestHook_Mouse(window, MSG_LBUTTONUP, x, y);
    }
    // A right click on the unit's row opens the unit menu; a press on `item` runs it. The release
    // goes to the dialog the item opens, as on a real screen.
    void UnitMenu(int unit, int item)
    {
        const Rect list = Panels_GetLayout().unit_list;
        // Rows are 16 pixels high and the click lands mid-row: unit 1 is hit 24 pixels below the
        // top of the list. The list must not be scrolled.
        const int y = list.top + 16 * unit + 8;
        TestHook_Mouse(window, MSG_MOUSEMOVE, list.left + 60, y);
        TestHook_Mouse(window, MSG_RBUTTONDOWN, list.left + 60, y);
        TestHook_Mouse(window, MSG_RBUTTONUP, list.left + 60, y);
        int left = 0, top = 0;
        // Asked for after the right click, because the position belongs to the menu that click has
        // just opened.
        UnitMenu_GetPosition(&left, &top);
        TestHook_Mouse(window, MSG_MOUSEMOVE, left + 60, top + 16 * item);
        TestHook_Mouse(window, MSG_LBUTTONDOWN, left + 60, top + 16 * item);
    }
    // A unit from a file of the material folder (or any path), added without the browser.
    UnitRecord* AddUnit(const std::string& file)
    {
        // Names starting with a slash are full paths, which lets a test load a file it has just
        // exported.
        const std::string path = file[0] == '/' ? file : materials + "/" + file;
        bool added = false;
        switch (Unit_MaterialKindOfPath(path.c_str())) {
        case MATERIAL_PCM: added = Unit_AddPcm(path.c_str()); break;
        case MATERIAL_VOICE: added = Unit_AddVoice(path.c_str(), nullptr); break;
        // A path that is neither PCM nor voice goes to the noise loader, whatever its extension.
        default: added = Unit_AddNoise(path.c_str(), nullptr); break;
        }
        // New units are appended, so the last one is the one just added; nullptr tells the caller
        // that loading failed.
        return added ? Unit_Get(Units_Count() - 1) : nullptr;
    }
    // An undoable edit on the unit: one note.
    static void WriteNote(UnitRecord* unit)
    {
        // The order matters: range and unit are named first, then the state before the edit is
        // pushed, and only then is the note written. Pushed after the note, the undo step would
        // hold the note and bring nothing back. Redo is cleared because a new edit ends the old
        // redo line.
        Capture_Begin();
        Capture_SetRange(0, 480);
        Capture_MarkUnit(unit->id);
        ASSERT_TRUE(Capture_Push(HISTORY_UNDO));
        ASSERT_TRUE(Unit_AddEvent(unit, EVENTKIND_ON, 0, 240));
        Redo_Clear();
    }
    static bool Prepared(const UnitRecord* unit)
    {
        // Looks at the first voice's tone as a sample of the whole unit; the checks run from count
        // to array to data, so an unprepared unit is not dereferenced.
        return unit->material.voice_count > 0 && unit->material.tones && unit->material.tones[0].data;
    }

    // `browser_folder` is the folder the browser showed last, and `dialogs` lists the names of the
    // dialogs met by the handler from Browse, in order.
    std::string materials, browser_folder;
    std::vector<std::string> dialogs;
};

TEST(UnitMaterialName, CutAtAWholeUtf8CharacterWithinSixteenBytes)
{
    // Only the last dot of the file name cuts off an extension, so "v1.2.dvvoice" keeps "v1.2" and
    // the dot in the folder "/m.d/" does not count. Each kana takes 3 bytes: five make 15, and a
    // sixth would need 18.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/m/Piano Sound.wav", "Piano Sound"},
        {"/m/no_extension", "no_extension"},
        {"/m/v1.2.dvvoice", "v1.2"},
        {"/m.d/abcdefghijklmnop.wav", "abcdefghijklmnop"},     // 16 bytes: kept whole
        {"/m/abcdefghijklmnopq.wav", "abcdefghijklmnop"},
        {"/m/abcdefghijklmno\xC3\xA9.wav", "abcdefghijklmno"},  // é across byte 16
        {"/m/\xE3\x83\x89\xE3\x83\xA9\xE3\x83\xA0\xE3\x81\xAE\xE3\x81\x8A\xE3\x81\xA8.wav",
         "\xE3\x83\x89\xE3\x83\xA9\xE3\x83\xA0\xE3\x81\xAE\xE3\x81\x8A"},  // 6 kana: 5 fit
    };
    for (const auto& [path, expected] : cases) {
        UnitRecord unit;
        // Filled with 'x' so that a missing terminator shows up. The last byte must be zero for
        // short names too, which means that byte has to be written whatever the length.
        memset(unit.name, 'x', sizeof unit.name);
        UnitMaterial_NameFromPath(&unit, path.c_str());
        EXPECT_EQ(std::string(unit.name), expected) << path;
        EXPECT_EQ(unit.name[UNIT_NAME_SIZE - 1], '\0');
    }
}

TEST_F(UnitMaterialTest, PlusAddsEachKindNamedByFileOrIdentityAsTheOnlySelectedUnit)
{
    Start();
    ASSERT_EQ(Units_Count(), 0);
    // Without "Rename" a unit is named after its identity, counted from 0 across all units: the
    // second is "unit_01" and the fourth "unit_03", although the first and third took their file's
    // name.
    const struct {
        const char* file;
        bool rename;
        int32_t kind;
        const char* name;
    } cases[] = {
        {"Piano Sound.wav", true, MATERIAL_PCM, "Piano Sound"},
        {"lead.dvvoice", false, MATERIAL_VOICE, "unit_01"},
        {"kick.dvnoise", true, MATERIAL_NOISE, "kick"},
        {"rim.wav", false, MATERIAL_PCM, "unit_03"},
    };
    for (const auto& c : cases) {
        Browse(c.file, c.rename);
        ClickAdd();
        // The browser opens in the material folder each time, before and after a file has been
        // picked there.
        EXPECT_EQ(browser_folder, materials) << c.file;
        const int index = Units_Count() - 1;
        const UnitRecord* unit = Unit_Get(index);
        ASSERT_NE(unit, nullptr) << c.file;
        EXPECT_EQ(unit->material_kind, c.kind);
        EXPECT_STREQ(unit->name, c.name);
        EXPECT_TRUE(Prepared(unit)) << c.file;
        EXPECT_EQ(Editing_GetCurrentUnit(), index);
        // Each new unit takes the selection over: the ones added in earlier rounds must have lost
        // it.
        for (int i = 0; i < Units_Count(); i++) EXPECT_EQ(Unit_Get(i)->selected != 0, i == index) << c.file;
        int slot = 0;
        Rect image;
        EXPECT_TRUE(UnitNames_GetImage(index, &slot, &image));
    }
    EXPECT_EQ(Units_Count(), 4);
    EXPECT_EQ(Title().back(), '*');
    char remembered[PATH_SIZE];
    // Picking a file also stores its folder under "material.path" for later.
    ASSERT_TRUE(LastFolder_Read(remembered, "material.path"));
    EXPECT_EQ(remembered, materials);
    // Cancelled: nothing is added. A file that cannot be read is not added either.
    Browse("", false);
    ClickAdd();
    Browse("damaged.wav", false, true);
    ClickAdd();
    EXPECT_EQ(Units_Count(), 4);
    // One message for two attempts: cancelling is silent, and only the damaged file reports an
    // error.
    EXPECT_EQ(messages, (std::vector<Shown>{{"add unit\nthe file ends early", "error"}}));
}

TEST_F(UnitMaterialTest, TheThirtySecondUnitIsScrolledIntoViewTheThirtyThirdIsFullWithoutABrowser)
{
    Start();
    // Filled directly to one below the limit, so that the click on "+" adds the last unit that
    // fits.
    for (int i = 0; i < 31; i++) ASSERT_TRUE(Unit_AddEmpty(MATERIAL_PCM, 0));
    Browse("rim.wav", false);
    ClickAdd();
    ASSERT_EQ(Units_Count(), 32);
    EXPECT_STREQ(Unit_Get(31)->name, "unit_31");
    const Rect list = Panels_GetLayout().unit_list;
    // Unit 31 sits 496 pixels below the top of the list before scrolling; with the scroll offset
    // taken off, its whole row must lie inside the visible list.
    const int row = list.top + 16 * 31 - ScrollBar_GetOffset(Panels_GetUnitScrollBar());
    EXPECT_GE(row, list.top);
    EXPECT_LE(row + 16, list.bottom);

    // Emptied because the successful click above has logged the browser. Still empty after the
    // next click, it shows that the limit is checked before a browser opens.
    dialogs.clear();
    ClickAdd();
    EXPECT_EQ(Units_Count(), 32);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(messages, (std::vector<Shown>{{"full unit", "error"}}));
}

TEST_F(UnitMaterialTest, JapaneseQuestionTitlesAndMessages)
{
    module.Write("japanese.ico", "");
    Start();
    UnitRecord* unit = AddUnit("lead.dvvoice");
    snprintf(unit->name, sizeof unit->name, "lead");
    std::string question;
    // Accepts nothing but the yes/no question, so a browser opened by the click on "+" at the end
    // would fail here. Cancelling keeps the unit for the export that follows.
    dialog_handler = [&](Window* dialog, const char* name) {
        char text[256] = "";
        Dialog_GetItemText(dialog, 1000, text, sizeof text);
        question = text;
        EXPECT_STREQ(name, "DLG_YESNO");
        TestHook_Click(dialog, IDCANCEL);
    };
    UnitMenu(0, UNIT_MENU_REMOVE);
    EXPECT_EQ(question, "ユニット 'lead'を削除します");
    std::string title;
    TestHook_SetFileBoxHandler([&](const FileBoxRequest* request) {
        title = request->title;
        // Returning false answers the file box as cancelled: the title has been read and no file
        // is written.
        return false;
    });
    UnitMenu(0, UNIT_MENU_EXPORT);
    EXPECT_EQ(title, "ボイスファイルを書き出す");
    // Starts at 1 because the voice unit is still there, which makes 32 in all.
    for (int i = 1; i < 32; i++) ASSERT_TRUE(Unit_AddEmpty(MATERIAL_PCM, 0));
    ClickAdd();
    EXPECT_EQ(messages, (std::vector<Shown>{{"最大ユニット数を超えています", "エラー"}}));
}

TEST_F(UnitMaterialTest, ChangeKeepsKeyCorrectEventsAndBeatFitOfAPcmUnit)
{
    Start();
    // The cases cross the kinds: beat fit survives from PCM to PCM, and a noise unit turned into
    // PCM does not gain it. Key, correct and events are kept in all four, while the name changes
    // only with "Rename".
    const struct {
        const char* from;
        const char* to;
        bool rename;
        int32_t kind;
        bool beat_fit;
        const char* name;
    } cases[] = {
        {"Piano Sound.wav", "rim.wav", false, MATERIAL_PCM, true, "old"},
        {"Piano Sound.wav", "lead.dvvoice", true, MATERIAL_VOICE, false, "lead"},
        {"lead.dvvoice", "bass.dvvoice", false, MATERIAL_VOICE, false, "old"},
        {"kick.dvnoise", "Piano Sound.wav", true, MATERIAL_PCM, false, "Piano Sound"},
    };
    for (const auto& c : cases) {
        UnitRecord* unit = AddUnit(c.from);
        ASSERT_NE(unit, nullptr);
        const int index = Units_Count() - 1;
        snprintf(unit->name, sizeof unit->name, "old");
        // Values the test sets itself, so that what is found after the change can be traced to the
        // old unit and not to the new file.
        unit->material.basic_key = 0x3C00;
        unit->correct = 2.0f;
        if (unit->material_kind == MATERIAL_PCM) {
            unit->material.voices[0].basic_key = 0x3C00;
            unit->material.voices[0].play_flags |= PLAY_BEAT_FIT;
        }
        // The later note goes in first and WriteNote adds the one at clock 0, so the checks below
        // also rely on the list being in clock order.
        Unit_AddEvent(unit, EVENTKIND_ON, 480, 120);
        WriteNote(unit);

        Browse(c.to, c.rename);
        UnitMenu(index, UNIT_MENU_CHANGE);
        ASSERT_EQ(dialogs.back(), "DLG_HEARSELECT");
        // The unit is changed in place: the same record stays at the same index, and pointers to
        // it remain good.
        ASSERT_EQ(Unit_Get(index), unit) << c.to;
        EXPECT_EQ(unit->material_kind, c.kind) << c.to;
        EXPECT_EQ(unit->material.basic_key, 0x3C00) << c.to;
        EXPECT_FLOAT_EQ(unit->correct, 2.0f);
        EXPECT_STREQ(unit->name, c.name);
        EXPECT_EQ(unit->lists[EVENTKIND_ON].head->clock, 0);
        EXPECT_EQ(unit->lists[EVENTKIND_ON].head->next->clock, 480);
        // The voice's own key and flags are compared for PCM and noise results only; for a voice
        // file the unit's key above is the one checked.
        if (c.kind != MATERIAL_VOICE) {
            EXPECT_EQ(unit->material.voices[0].basic_key, 0x3C00) << c.to;
            EXPECT_EQ((unit->material.voices[0].play_flags & PLAY_BEAT_FIT) != 0, c.beat_fit) << c.to;
        }
        EXPECT_TRUE(Prepared(unit)) << c.to;
        // Unlike removing, changing the material keeps the undo steps. Units from earlier rounds
        // add theirs, hence no exact count.
        EXPECT_GT(History_UndoCount(), 0);
    }
    EXPECT_TRUE(messages.empty());
}

// The file is read aside: a failure leaves the unit, its events, its material and the history,
// and says why.
TEST_F(UnitMaterialTest, AFailedChangeKeepsTheUnitItsEventsAndTheHistoryAndSaysWhy)
{
    Start();
    AddUnit("lead.dvvoice");
    UnitRecord* bass = AddUnit("bass.dvvoice");
    ASSERT_NE(bass, nullptr);
    WriteNote(bass);
    // AddUnit skips the browser, so the tones are built here; otherwise Prepared below could not
    // tell kept tones from tones that were not there.
    ASSERT_TRUE(Unit_PrepareTones(1, 2, 44100, 16));
    const int32_t used = Units_CountUsedEvents();
    // Cleared so that a star in the title afterwards could only come from the failed change.
    Project_SetModified(false);
    Browse("damaged.wav", false, true);
    UnitMenu(1, UNIT_MENU_CHANGE);
    ASSERT_EQ(Units_Count(), 2);
    EXPECT_EQ(Unit_Get(1), bass);
    EXPECT_EQ(bass->material_kind, MATERIAL_VOICE);
    EXPECT_TRUE(Prepared(bass));
    EXPECT_EQ(Units_CountUsedEvents(), used);
    EXPECT_NE(Title().back(), '*');
    EXPECT_EQ(messages, (std::vector<Shown>{{"reload voice\nthe file ends early", "error"}}));
    EXPECT_EQ(History_UndoCount(), 1);
    // The one step left must still work: undoing it takes back the note from WriteNote and leaves
    // the unit without any.
    ASSERT_TRUE(History_Undo());
    EXPECT_EQ(bass->lists[EVENTKIND_ON].head, nullptr);
}

TEST_F(UnitMaterialTest, RemoveAsksFirstThenEmptiesTheHistory)
{
    Start();
    AddUnit("lead.dvvoice");
    UnitRecord* kick = AddUnit("kick.dvnoise");
    snprintf(kick->name, sizeof kick->name, "kick");
    WriteNote(kick);
    std::vector<std::string> questions;
    // Held by reference in the handler, so setting it to IDOK later changes the answer without
    // installing a new handler.
    int confirm = IDCANCEL;
    dialog_handler = [&](Window* dialog, const char* name) {
        ASSERT_STREQ(name, "DLG_YESNO");
        char text[256] = "";
        Dialog_GetItemText(dialog, 1000, text, sizeof text);
        questions.push_back(text);
        TestHook_Click(dialog, confirm);
    };
    UnitMenu(1, UNIT_MENU_REMOVE);
    // Refused, the removal leaves both the unit and its undo step.
    EXPECT_EQ(Units_Count(), 2);
    EXPECT_EQ(History_UndoCount(), 1);
    confirm = IDOK;
    UnitMenu(1, UNIT_MENU_REMOVE);
    EXPECT_EQ(questions, (std::vector<std::string>{"Remove : 'kick'", "Remove : 'kick'"}));
    EXPECT_EQ(Units_Count(), 1);
    // The note's undo step goes with the unit, so no undo can reach for a unit that is gone. The
    // current unit falls back to the one left, index 0.
    EXPECT_EQ(History_UndoCount(), 0);
    EXPECT_EQ(Editing_GetCurrentUnit(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(UnitMaterialTest, ChangeAndRemoveAreRefusedWhilePlayingExportIsNot)
{
    Start(DemoCopy());
    const int count = Units_Count();
    // The menu is opened on unit 1, so the demo must have at least two.
    ASSERT_GT(count, 1);
    ASSERT_TRUE(PlayerPanel_StartPlay());
    Browse("rim.wav", false);
    UnitMenu(1, UNIT_MENU_CHANGE);
    UnitMenu(1, UNIT_MENU_REMOVE);
    ChooseFile(home.File("out.dvvoice"));
    UnitMenu(1, UNIT_MENU_EXPORT);
    // Checked after all three items: the two refusals and the export leave playback running.
    EXPECT_TRUE(PlayTune_IsPlaying());
    PlayerPanel_StopPlay();
    // Neither the browser nor the remove question opened: the refusal comes first. The two
    // messages below belong to change and remove; the export adds none.
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(Units_Count(), count);
    const std::string title = Language_GetTitle();
    EXPECT_EQ(messages, (std::vector<Shown>{{"Playing Now..", title}, {"Playing Now..", title}}));
    EXPECT_TRUE(home.Exists("out.dvvoice"));
}

TEST_F(UnitMaterialTest, ExportWritesWhatTheBrowserAndDvtoolReadBack)
{
    Start();
    for (const char* file : {"Piano Sound.wav", "lead.dvvoice", "kick.dvnoise"}) {
        UnitRecord* unit = AddUnit(file);
        ASSERT_NE(unit, nullptr);
        const int index = Units_Count() - 1;
        // Includes the dot, so "exported" + extension gives names such as "exported.wav", and the
        // extension in turn picks the loader on reading back.
        const std::string extension = strrchr(file, '.');
        const std::string exported = home.File("exported" + extension);
        ChooseFile(exported);
        UnitMenu(index, UNIT_MENU_EXPORT);
        ASSERT_TRUE(home.Exists("exported" + extension)) << file;

        // Read back as the browser reads it and exported again, the bytes agree.
        const UnitRecord* loaded = AddUnit(exported);
        ASSERT_NE(loaded, nullptr) << file;
        EXPECT_EQ(loaded->material_kind, unit->material_kind);
        const std::string again = home.File("again" + extension);
        ChooseFile(again);
        // The copy read back sits right behind the original. It is removed again below, so the
        // next round starts with one unit more and not two.
        UnitMenu(index + 1, UNIT_MENU_EXPORT);
        EXPECT_EQ(home.Read("again" + extension), home.Read("exported" + extension)) << file;
        ASSERT_TRUE(Unit_Remove(index + 1));

        if (unit->material_kind == MATERIAL_PCM) {
            PcmData source, written;
            ASSERT_TRUE(Pcm_ReadWav((materials + "/" + file).c_str(), &source));
            ASSERT_TRUE(Pcm_ReadWav(exported.c_str(), &written));
            // The sizes must agree before memcmp, which reads the source's byte count from both
            // buffers.
            ASSERT_EQ(Pcm_ByteSize(&written), Pcm_ByteSize(&source));
            EXPECT_EQ(memcmp(written.data.get(), source.data.get(), Pcm_ByteSize(&source)), 0);
        }
        // dvtool tells the exported file and the one the unit came from apart by their paths only.
        const std::string source = materials + "/" + file;
        auto info = [](const std::string& path) {
            std::string text = Output(std::string(DVTOOL_PATH) + " info '" + path + "'");
            // Erases each occurrence of the path, since the two files differ in it by design. The
            // loop ends because a non-empty path shortens the text each time.
            for (size_t at; (at = text.find(path)) != std::string::npos;) text.erase(at, path.size());
            return text;
        };
        const std::string report = info(exported);
        // Guards the comparison below: had dvtool not run, both reports could be empty and still
        // agree.
        EXPECT_GT(report.size(), 40u) << report;
        EXPECT_EQ(report, info(source)) << file;
    }
    char remembered[PATH_SIZE];
    ASSERT_TRUE(LastFolder_Read(remembered, "material.path"));
    // Exporting stores its folder under the same entry as the browser, so the last folder used is
    // now the export folder.
    EXPECT_EQ(remembered, home.path());
    EXPECT_TRUE(messages.empty());
}

TEST_F(UnitMaterialTest, ExportProposesTheNameMadeSafeAndKeepsTheOldFileOnFailure)
{
    Start();
    UnitRecord* unit = AddUnit("kick.dvnoise");
    snprintf(unit->name, sizeof unit->name, "a/b:c*d");
    std::string proposed, title;
    TestHook_SetFileBoxHandler([&](const FileBoxRequest* request) {
        proposed = request->path;
        title = request->title;
        return false;
    });
    UnitMenu(0, UNIT_MENU_EXPORT);
    // The characters '/', ':' and '*' each become 'x', turning "a/b:c*d" into "axbxcxd". The
    // extension follows the unit's kind and the folder is the material folder.
    EXPECT_EQ(proposed, materials + "/axbxcxd.dvnoise");
    EXPECT_EQ(title, "Export dvnoise File..");

    // A unit without material writes nothing and says so; the file chosen stays as it was.
    home.Write("old.dvnoise", "earlier");
    // With its voices gone the unit has nothing to write, and the export has to stop before it
    // touches the chosen file.
    ASSERT_TRUE(Unit_SetVoiceCount(unit, 0));
    ChooseFile(home.File("old.dvnoise"));
    UnitMenu(0, UNIT_MENU_EXPORT);
    EXPECT_EQ(home.Read("old.dvnoise"), "earlier");
    EXPECT_EQ(messages, (std::vector<Shown>{{"export\nthe unit has no material", "error"}}));
}

TEST_F(UnitMaterialTest, FromAnEmptyProjectThreeUnitsWithNotesAndAnEchoAreSavedLoadedAndBuilt)
{
    Start();
    ASSERT_EQ(Units_Count(), 0);
    Browse("Piano Sound.wav", true);
    ClickAdd();
    Browse("lead.dvvoice", false);
    ClickAdd();
    Browse("kick.dvnoise", true);
    ClickAdd();
    ASSERT_EQ(Units_Count(), 3);
    // A note in each unit's row, one beat later each, dragged over half a beat.
    const Rect rows = Panels_GetLayout().unit_rows;
    for (int i = 0; i < 3; i++) {
        // A beat is 48 pixels wide and a row 16 high, so unit 2 is pressed at 98 pixels from the
        // left and 40 from the top; the drag of 24 pixels is half a beat.
        const int x = rows.left + 48 * i + 2, y = rows.top + 16 * i + 8;
        TestHook_Mouse(window, MSG_MOUSEMOVE, x, y);
        TestHook_Mouse(window, MSG_LBUTTONDOWN, x, y);
        TestHook_Mouse(window, MSG_MOUSEMOVE, x + 24, y);
        TestHook_Mouse(window, MSG_LBUTTONUP, x + 24, y);
    }
    using Song = std::vector<std::tuple<std::string, int32_t, int32_t, int, int32_t, int32_t>>;
    // Flattens the song into one list in the order unit, event kind, clock, so that two states can
    // be compared with a single ==.
    auto song = [] {
        Song written;
        for (int i = 0; i < Units_Count(); i++) {
            const UnitRecord* unit = Unit_Get(i);
            for (int kind = 0; kind < EVENTKIND_NUM; kind++) {
                for (const EventRecord* e = unit->lists[kind].head; e; e = e->next) {
                    written.emplace_back(unit->name, unit->material_kind, unit->material.basic_key, kind, e->clock,
                                         e->value);
                }
            }
        }
        return written;
    };
    const Song written = song();
    for (int i = 0; i < 3; i++) {
        EXPECT_NE(Unit_Get(i)->lists[EVENTKIND_ON].head, nullptr) << i;
    }
    // The first entry belongs to the first unit that has events, so this also shows that unit 0
    // comes first and kept its file's name.
    EXPECT_EQ(std::get<0>(written.front()), "Piano Sound");

    // An echo on the group of all three units.
    dialog_handler = [](Window* dialog, const char* name) {
        // Only the echo's dialog is filled in; another dialog would just be confirmed.
        if (std::string(name) == "DLG_DELAY") {
            TestHook_Select(dialog, 1074, 0);
            TestHook_Type(dialog, 1023, "2");
            TestHook_Type(dialog, 1068, "40");
            TestHook_Type(dialog, 1119, "0");
        }
        TestHook_Click(dialog, IDOK);
    };
    Command(CMD_DELAY_0);

    const std::string path = home.File("first.dvarp");
    // The project has no file yet, so Ctrl+S asks for one and this answers it.
    ChooseFile(path);
    CtrlKey('S');
    ASSERT_TRUE(home.Exists("first.dvarp"));
    EXPECT_EQ(Title(), "dorvak Arrange [first.dvarp]");
    ASSERT_TRUE(ProjectFile_Load(window, path.c_str()));
    // Compared with the list taken before saving, so an event lost or altered in writing or
    // reading shows up here.
    EXPECT_EQ(song(), written);
    for (int i = 0; i < 3; i++) EXPECT_TRUE(Prepared(Unit_Get(i))) << i;

    // Built as WAV, the song is what dvtool renders of the saved project.
    dialog_handler = [](Window* dialog, const char* name) {
        // The progress window is left alone so that the build can run to its end; other dialogs
        // are closed.
        if (std::string(name) != "DLG_BUILDPROGRESS") TestHook_CloseDialog(dialog);
    };
    const std::string built = home.File("first.wav"), rendered = home.File("tool.wav");
    ChooseFile(built);
    Command(CMD_BUILD_WAVE);
    // dvtool gets the rate, bits and channels of the composer's own build settings; with other
    // values the two files could not match byte for byte.
    const SoundConfig& c = Session_GetShell()->config;
    Output(std::string(DVTOOL_PATH) + " render '" + path + "' '" + rendered + "' --quiet --rate " +
           std::to_string(c.build_rate) + " --bits " + std::to_string(c.build_bits) + " --channels " +
           std::to_string(c.build_channels));
    ASSERT_TRUE(home.Exists("first.wav"));
    // Makes sure there is sound to compare, as two files with hardly more than a header would also
    // be equal.
    EXPECT_GT(home.Read("first.wav").size(), 1000u);
    // A plain == inside EXPECT_TRUE keeps a failure from printing both binary files.
    EXPECT_TRUE(home.Read("first.wav") == home.Read("tool.wav"));
    EXPECT_EQ(messages, (std::vector<Shown>{{"Build Completed -> first.wav", "dorvak Arrange"}}));
}

}  // namespace
