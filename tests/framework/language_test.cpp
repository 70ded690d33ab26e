// Menu and dialog translation from the text tables, message look-up, and the two message
// dialogs driven through the dialog hook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/language.h"
#include "framework/text_tables.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/test_hook.h"

namespace {
// The tests switch the language, load a text table, and check what comes back from menu items,
// message look-up and dialogs. Table, language and dialog handler are set through global calls, so
// the fixture puts all three back after each test. A dialog test installs its handler first,
// because the handler runs inside the call that shows the dialog. The handler reads the controls
// and then clicks a button, which ends the dialog and lets the call return.
class LanguageTest : public testing::Test {
protected:
    void TearDown() override
    {
        Language_Set(0);
        Language_SetTables(nullptr);
        // The handlers below capture local variables by reference, so one left installed would
        // point at variables of a finished test.
        TestHook_Clear();
    }
};

// Positions count from 0 within one menu level. The std::string result makes EXPECT_EQ compare the
// characters, not pointers.
std::string ItemText(Menu* menu, int position)
{
    char text[128];
    Menu_GetItemText(menu, position, text, sizeof(text));
    return text;
}

// The first number is the level: a 0 row opens a top menu and the 1 rows after it are its items.
// The second is the command, 0 for a top menu, and the null text ends the list. The top menus sit
// at positions 0 (File), 1 (Edit) and 2 (Fadeout).
const MenuTemplateItem kVoiceMenu[] = {
    {0, 0, "File"}, {1, 40001, "Load *.dvvoice"}, {1, 40002, "Quit"},
    {0, 0, "Edit"}, {1, 40010, "Copy A to B"},
    {0, 0, "Fadeout"}, {1, 40020, "Quit"},
    {0, 0, nullptr},
};
}  // namespace

TEST_F(LanguageTest, MenuFollowsTheChosenLanguage)
{
    Language_SetTables(&VOICE_TEXTS);
    for (int japanese = 0; japanese <= 1; japanese++) {
        Language_Set(japanese);
        // Translation rewrites the item texts of a loaded menu, so each pass loads a new one that
        // starts from the English template.
        Menu* menu = Menu_Load(kVoiceMenu);
        Language_TranslateMenu(menu);
        Menu* edit = Menu_GetSubmenu(menu, 1);
        EXPECT_EQ(ItemText(edit, 0), japanese ? "コピー( A -> B )" : "Copy A to B");
        EXPECT_EQ(ItemText(menu, 0), japanese ? "ファイル" : "File");
        EXPECT_STREQ(Language_GetTitle(), japanese ? "ドルヴァクボイス" : "dorvak Voice");
        // Translation may change only the text; the command number must stay the same in both
        // languages.
        EXPECT_EQ(Menu_GetItemCommand(edit, 0), 40010);
        // Found in neither column: left alone, and so is its submenu.
        EXPECT_EQ(ItemText(menu, 2), "Fadeout");
        EXPECT_EQ(ItemText(Menu_GetSubmenu(menu, 2), 0), "Quit");
        Menu_Destroy(menu);
    }
}

TEST_F(LanguageTest, MessagesMatchIgnoringCase)
{
    Language_SetTables(&ARRANGE_TEXTS);
    // With language 0 the key itself comes back. The same call gives the Japanese text once the
    // language is 1, and a key without a row still comes back as it was given.
    EXPECT_STREQ(Language_Message("ERROR"), "ERROR");
    Language_Set(1);
    EXPECT_STREQ(Language_Message("ERROR"), "エラー");
    EXPECT_STREQ(Language_Message("playing now.."), "再生中です");
    EXPECT_STREQ(Language_Message("ready sample"), "ready sample");
}

TEST_F(LanguageTest, UnitMaterialFailuresShowInJapanese)
{
    Language_SetTables(&ARRANGE_TEXTS);
    Language_Set(1);
    const struct {
        const char* key;
        const char* shown;
    } cases[] = {
        {"full unit", "最大ユニット数を超えています"},
        {"add unit", "ユニットの追加に失敗しました"},
        {"reload voice", "音源の読み直しに失敗しました"},
        {"export", "書き出しに失敗しました"},
        {"no unit", "ユニットがありません"},
        {"value", "値の指定が異常です"},
        {"ready unit tone", "ready unit tone"},  // a technical message stays as it is
    };
    // The streamed key names the failing row, as all rows share this one line.
    for (const auto& c : cases) EXPECT_STREQ(Language_Message(c.key), c.shown) << c.key;
}

// The counts are exact, so a row lost or added by accident fails here. A deliberate change to a
// table needs its number changed too.
TEST_F(LanguageTest, TablesHaveTheirRowCounts)
{
    EXPECT_EQ(ARRANGE_TEXTS.dialog_count, 66);
    EXPECT_EQ(ARRANGE_TEXTS.menu_count, 38);
    EXPECT_EQ(ARRANGE_TEXTS.message_count, 32);
    EXPECT_EQ(VOICE_TEXTS.dialog_count, 18);
    EXPECT_EQ(VOICE_TEXTS.menu_count, 18);
    EXPECT_EQ(VOICE_TEXTS.message_count, 4);
    EXPECT_EQ(PLAYER_TEXTS.dialog_count, 10);
    EXPECT_EQ(PLAYER_TEXTS.menu_count, 8);
    EXPECT_EQ(PLAYER_TEXTS.message_count, 5);
}

namespace {
// Control 1001 has two rows, and 1002 is a control that kControls does not have. The translation
// must pass over the absent one and still reach the third row.
const DialogText kRows[] = {{1001, "first", "最初"}, {1002, "absent", "無"}, {1001, "second", "二番"}};
// The 3 is the number of rows in kRows and must follow it; the null tables have a count of 0.
const TextTables kTables = {"t", "t", kRows, 3, nullptr, 0, nullptr, 0};
const ControlTemplate kControls[] = {
    {CONTROL_STATIC, 1001, "---", 0, 0, 50, 10, 0},
    {CONTROL_BUTTON, IDOK, "Ok", 0, 20, 30, 12, 0},
};
const DialogTemplate kDialog = {"DLG_ROWS", "", 60, 40, kControls, 2};

intptr_t TranslatingProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t)
{
    // The texts are replaced while the dialog is being set up, so the test's handler already reads
    // the translated ones.
    if (message == MSG_INITDIALOG) Language_TranslateDialog(dialog);
    if (message == MSG_COMMAND && LowWord(wparam) == IDOK) Dialog_End(dialog, 1);
    return 0;
}
}  // namespace

TEST_F(LanguageTest, DialogRowsInOrderLaterWins)
{
    Language_SetTables(&kTables);
    Language_Set(1);
    std::string seen;
    TestHook_SetDialogHandler([&](Window* dialog, const char*) {
        char text[64];
        Dialog_GetItemText(dialog, 1001, text, sizeof(text));
        seen = text;
        TestHook_Click(dialog, IDOK);
    });
    Dialog_Run(nullptr, &kDialog, TranslatingProc, 0);
    // Row one puts 最初 into control 1001, row two finds no control, and row three overwrites the
    // text with 二番.
    EXPECT_EQ(seen, "二番");
}

TEST_F(LanguageTest, MessageDialogShowsTranslatedTextAndCaption)
{
    Language_SetTables(&ARRANGE_TEXTS);
    Language_Set(1);
    std::string name, text, caption;
    TestHook_SetDialogHandler([&](Window* dialog, const char* dialog_name) {
        char buffer[128];
        name = dialog_name;
        Dialog_GetItemText(dialog, 1000, buffer, sizeof(buffer));
        text = buffer;
        Window_GetTitle(dialog, buffer, sizeof(buffer));
        caption = buffer;
        TestHook_Click(dialog, IDOK);
    });
    // Text and caption are both looked up without regard to case: "Playing Now.." gives 再生中です and
    // "error" gives エラー.
    Message_Show(nullptr, "Playing Now..", "error");
    EXPECT_EQ(name, "DLG_MESSAGE");
    EXPECT_EQ(text, "再生中です");
    EXPECT_EQ(caption, "エラー");
    // The same handler runs again and overwrites `text`. A message with no row is shown unchanged.
    Message_Show(nullptr, "ready unit tone", "error");
    EXPECT_EQ(text, "ready unit tone");
}

TEST_F(LanguageTest, ConfirmAnswersOkOrCancel)
{
    Language_SetTables(&VOICE_TEXTS);
    Language_Set(1);
    std::string sure, text;
    // The handler captures this by reference, so setting it to IDCANCEL later changes the click
    // without installing a new handler.
    int button = IDOK;
    TestHook_SetDialogHandler([&](Window* dialog, const char*) {
        char buffer[128];
        Dialog_GetItemText(dialog, 1061, buffer, sizeof(buffer));
        sure = buffer;
        Dialog_GetItemText(dialog, 1000, buffer, sizeof(buffer));
        text = buffer;
        TestHook_Click(dialog, button);
    });
    EXPECT_EQ(Message_Confirm(nullptr, "初期化します"), 1);
    EXPECT_EQ(sure, "いいですか？");
    EXPECT_EQ(text, "初期化します");
    button = IDCANCEL;
    EXPECT_EQ(Message_Confirm(nullptr, "初期化します"), 0);
}

TEST_F(LanguageTest, TheLocaleAsksForJapaneseThroughTheFirstVariableSet)
{
    // The columns go from the strongest variable to the weakest: LC_ALL, LC_MESSAGES, LANG. Null
    // means unset, and an empty string counts as unset too, so {"", "", "ja"} falls through to
    // LANG. In the third row "C" is a real answer, and the Japanese LANG behind it is not asked.
    struct Case {
        const char *all, *messages, *lang;
        bool japanese;
    } cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", true},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", true},
        {nullptr, "C", "ja_JP.UTF-8", false},
        {"en_GB.UTF-8", "ja_JP", "ja_JP", false},
        {"", "", "ja", true},
        {nullptr, nullptr, "de_DE.UTF-8", false},
        {nullptr, nullptr, nullptr, false},
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    // Tells a variable that was set but empty from one that was not set, so that each goes back
    // exactly as it was.
    bool had[3];
    for (int i = 0; i < 3; i++) {
        const char* value = getenv(names[i]);
        had[i] = value != nullptr;
        saved[i] = value ? value : "";
    }
    for (const Case& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; i++) {
            if (values[i]) setenv(names[i], values[i], 1);
            else unsetenv(names[i]);
        }
        EXPECT_EQ(Language_LocaleIsJapanese(), c.japanese) << (c.lang ? c.lang : "-");
    }
    for (int i = 0; i < 3; i++) {
        if (had[i]) setenv(names[i], saved[i].c_str(), 1);
        else unsetenv(names[i]);
    }
}
