// The commands a musician looks for in the menus: Edit › Cut, Delete and Play from selection do
// what their keys do, and etc › Keyboard shortcuts lists every shortcut, in English and Japanese.
#include <string>
#include <tuple>
#include <vector>

#include "apps/arrange/dialogs_shortcuts.h"
#include "apps/arrange/edit.h"
#include "apps/arrange/resources.h"
#include "apps/arrange/rulers.h"
#include "engine/sampler/play_tune.h"
#include "engine/sampler/sample_tune.h"
#include "engine/song/master.h"
#include "engine/song/unit.h"
#include "platform/menu.h"
#include "tests/apps/arrange/composer_fixture.h"
#include "tests/apps/arrange/view_fixture.h"

namespace {

// The text of the item with `command` anywhere in the menu, "" when there is none.
std::string CommandText(const Menu* menu, unsigned command)
{
    // Depth first: a submenu is searched before the items after it. An empty answer from a submenu
    // means "go on looking", so the first item carrying the command wins and its text comes back
    // with the shortcut behind a tab.
    for (int i = 0; i < Menu_GetItemCount(menu); i++) {
        if (const Menu* sub = Menu_GetSubmenu(menu, i)) {
            std::string text = CommandText(sub, command);
            if (!text.empty()) return text;
        } else if (Menu_GetItemCommand(menu, i) == static_cast<int>(command)) {
            char text[256] = "";
            Menu_GetItemText(menu, i, text, sizeof(text));
            return text;
        }
    }
    return "";
}

class ShortcutsTest : public ComposerTest {
protected:
    // The rows the shortcuts window shows when Keyboard shortcuts is chosen, and its title.
    std::vector<std::pair<std::string, std::string>> ShownRows(std::string* title)
    {
        // The handler runs inside Command below and fills these locals by reference, so it has to
        // be taken down again before they go out of scope.
        std::vector<std::pair<std::string, std::string>> rows;
        bool opened = false;
        dialog_handler = [&](Window* dialog, const char* name) {
            opened = std::string(name) == "DLG_SHORTCUTS";
            char text[256] = "";
            Window_GetTitle(dialog, text, sizeof(text));
            *title = text;
            // The two columns use interleaved ids, a step of 2 per row: row 3 has its keys at
            // SHORTCUTS_KEYS_ID + 6. The first id the window lacks ends the list.
            for (int i = 0; Dialog_HasItem(dialog, SHORTCUTS_KEYS_ID + 2 * i); i++) {
                char keys[128] = "", action[128] = "";
                Dialog_GetItemText(dialog, SHORTCUTS_KEYS_ID + 2 * i, keys, sizeof(keys));
                Dialog_GetItemText(dialog, SHORTCUTS_ACTION_ID + 2 * i, action, sizeof(action));
                rows.emplace_back(keys, action);
            }
            TestHook_Click(dialog, IDOK);
        };
        Command(CMD_SHORTCUTS);
        dialog_handler = nullptr;
        EXPECT_TRUE(opened);
        return rows;
    }
};

TEST_F(ShortcutsTest, EditMenuCutDeleteAndPlayFromSelectionDoWhatTheirKeysDo)
{
    Start(DemoCopy());
    EXPECT_EQ(CommandText(Session_GetMenu(), CMD_CUT), "Cut\tCtrl+X");
    EXPECT_EQ(CommandText(Session_GetMenu(), CMD_DELETE), "Delete\tDelete");
    EXPECT_EQ(CommandText(Session_GetMenu(), CMD_PLAY_SELECTION), "Play from selection\tShift+Space");
    const UnitRecord* unit = Unit_Get(0);
    const auto before = ViewFixture::Events(unit);
    // The clock where measure 1 begins, used here as the length of a measure.
    const int32_t measure = Master_GetClock(1, 0, 0);
    // Counts events of whatever kind in the half-open range [from, to), reading the unit afresh on
    // each call so that edits and undos show.
    auto inside = [&](int32_t from, int32_t to) {
        int n = 0;
        for (auto [kind, clock, value] : ViewFixture::Events(unit)) n += clock >= from && clock < to;
        return n;
    };
    int32_t m = 0;
    // Finds the first measure with events whose next measure has events too. The first gives Cut
    // something to take; the second lets the test tell a gap left open from one closed up.
    while (m < Master_GetMeasNum() && !(inside(m * measure, (m + 1) * measure) > 0 && inside((m + 1) * measure, (m + 2) * measure) > 0))
        m++;
    ASSERT_LT(m, Master_GetMeasNum());
    const int32_t from = m * measure, to = (m + 1) * measure;
    Selection_Set(from, to);

    // Cut leaves the gap: the full measure that follows does not move in, so the range counts
    // zero.
    Command(CMD_CUT);
    EXPECT_GT(Clipboard_Count(), 0);
    EXPECT_EQ(inside(from, to), 0);
    CtrlKey('Z');
    EXPECT_EQ(ViewFixture::Events(unit), before);
    // Counted after the undo and before Delete, which closes the gap: the next measure's events
    // must now be the ones in the range.
    const int next = inside(to, to + measure);
    Command(CMD_DELETE);
    EXPECT_EQ(inside(from, to), next);
    CtrlKey('Z');
    EXPECT_EQ(ViewFixture::Events(unit), before);

    // From the selection's start; chosen again while playing, it starts there again.
    Selection_Set(3 * measure, 3 * measure);
    Command(CMD_PLAY_SELECTION);
    ASSERT_TRUE(PlayTune_IsPlaying());
    // One clock of slack below the start; the upper bound leaves room for playback to move on
    // before the clock is read.
    EXPECT_GE(SampleTune_GetClock(), 3 * measure - 1);
    EXPECT_LT(SampleTune_GetClock(), 4 * measure);
    Selection_Set(measure, measure);
    Command(CMD_PLAY_SELECTION);
    ASSERT_TRUE(PlayTune_IsPlaying());
    // The first playback began around measure 3, so a clock under measure 2 shows that the second
    // command started again.
    EXPECT_LT(SampleTune_GetClock(), 2 * measure);
    EXPECT_TRUE(messages.empty());
    // The edits wait while it plays.
    Command(CMD_CUT);
    Command(CMD_DELETE);
    EXPECT_EQ(messages, std::vector<Shown>(2, {"Playing Now..", "dorvak Arrange"}));
    EXPECT_EQ(ViewFixture::Events(unit), before);
}

TEST_F(ShortcutsTest, KeyboardShortcutsListsEveryShortcutInEnglishAndJapanese)
{
    Start();
    std::string title;
    auto rows = ShownRows(&title);
    EXPECT_EQ(title, "Keyboard shortcuts");
    ASSERT_EQ(static_cast<int>(rows.size()), COMPOSER_SHORTCUT_COUNT);
    EXPECT_EQ(rows[7], (std::pair<std::string, std::string>{"Ctrl+X", "Cut the selection"}));
    // Every shortcut a menu item names is listed.
    for (unsigned command : {CMD_SAVE, CMD_UNDO, CMD_REDO, CMD_CUT, CMD_DELETE, CMD_PLAY_SELECTION}) {
        const std::string text = CommandText(Session_GetMenu(), command);
        // "Cut\tCtrl+X" has its tab at 3, so the keys start at 4. Without a tab, npos + 1 wraps to
        // 0 and the whole text is compared.
        const std::string keys = text.substr(text.find('\t') + 1);
        bool listed = false;
        for (const auto& row : rows) listed = listed || row.first == keys;
        EXPECT_TRUE(listed) << keys;
    }
    EXPECT_EQ(CommandText(Session_GetMenu(), CMD_SHORTCUTS), "Keyboard shortcuts");
    Composer_Shutdown();

    // Written before the second Start, which then brings up the menu and the window in Japanese;
    // the key names stay as they are.
    module.Write("japanese.ico", "");
    Start();
    rows = ShownRows(&title);
    EXPECT_EQ(title, "ショートカットキー一覧");
    ASSERT_EQ(static_cast<int>(rows.size()), COMPOSER_SHORTCUT_COUNT);
    EXPECT_EQ(rows[7], (std::pair<std::string, std::string>{"Ctrl+X", "選択範囲を切り取り"}));
    EXPECT_EQ(CommandText(Session_GetMenu(), CMD_SHORTCUTS), "ショートカットキー一覧");
    EXPECT_EQ(CommandText(Session_GetMenu(), CMD_CUT), "切り取り\tCtrl+X");
    EXPECT_EQ(CommandText(Session_GetMenu(), CMD_PLAY_SELECTION), "選択範囲から再生\tShift+Space");
}

}  // namespace
