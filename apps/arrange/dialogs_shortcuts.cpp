/*
 * Shows the list of shortcuts as a two-column dialog generated from one table, so a new row needs
 * no layout work. The control template is built once with English text and kept; each opening then
 * writes the texts of the current language over it. The builder and the message procedure must
 * compute the same control numbers from a row's index.
 */
#include "apps/arrange/dialogs_shortcuts.h"

#include <iterator>
#include <vector>

#include "framework/language.h"
#include "framework/placement.h"
#include "platform/dialog.h"

// Every shortcut the frame pass, the player and the editor's areas take; a new one is added here.
const Shortcut COMPOSER_SHORTCUTS[] = {
    {"Space", "Space", "Play / stop", "再生／停止"},
    {"Shift+Space", "Shift+Space", "Play from the selection's start", "選択範囲の先頭から再生"},
    {"Ctrl+S", "Ctrl+S", "Save the project", "上書き保存"},
    {"Ctrl+Z", "Ctrl+Z", "Undo", "１つ戻す"},
    {"Ctrl+Y", "Ctrl+Y", "Redo", "やり直し"},
    {"Ctrl+A", "Ctrl+A", "Select the whole song", "曲全体を選択"},
    {"Ctrl+C", "Ctrl+C", "Copy the selection", "選択範囲をコピー"},
    {"Ctrl+X", "Ctrl+X", "Cut the selection", "選択範囲を切り取り"},
    {"Ctrl+V", "Ctrl+V", "Paste at the selection's start", "選択範囲の先頭に貼り付け"},
    {"Delete", "Delete", "Delete the selection and close the gap", "選択範囲を削除して詰める"},
    {"Ctrl+R", "Ctrl+R", "Record from a MIDI keyboard on / off", "MIDI鍵盤からの録音 オン／オフ"},
    {"Left, Right", "←、→", "Scroll one beat", "１拍スクロール"},
    {"Up, Down", "↑、↓", "Previous / next unit", "前／次のユニット"},
    {"Home, End", "Home、End", "Scroll to the song's start / end", "曲の先頭／最後へスクロール"},
    {"Wheel", "ホイール", "Scroll the keyboard and the unit rows", "鍵盤とユニットをスクロール"},
    {"Ctrl+Wheel", "Ctrl+ホイール", "Zoom out / in", "縮小／拡大"},
    {"Left drag", "左ドラッグ", "Write a note (hand tool: set the key)", "音符を書く（ハンド：キーを変える）"},
    {"Right drag", "右ドラッグ", "Erase", "消す"},
    {"Shift+left drag on a note", "音符の上でShift+左ドラッグ", "Move it; on its last cell: change its length",
     "音符を移動（最後のマスでは長さを変える）"},
    {"Both buttons", "左右のボタン", "Cancel the drag", "ドラッグを取り消す"},
    {"Ctrl+click a unit's name", "ユニット名をCtrl+クリック", "Add to or take from the selected units",
     "ユニットを選択に加える／外す"},
};
// Sets the number of rows, the dialog's height and the loop in the message procedure, so all of
// them follow the table.
const int COMPOSER_SHORTCUT_COUNT = static_cast<int>(std::size(COMPOSER_SHORTCUTS));

// The rows are 11 apart while the labels are 10 high, which leaves a gap of 1 between lines.
constexpr int ROW_HEIGHT = 11;
constexpr int KEYS_WIDTH = 120;
constexpr int ACTION_WIDTH = 190;
constexpr int MARGIN = 8;

// Builds the template on the first call and returns the same one afterwards. Both objects are
// static because the template points into the vector and the caller uses it after this function
// returns.
static const DialogTemplate* Template()
{
    static std::vector<ControlTemplate> controls;
    static DialogTemplate dialog;
    if (controls.empty()) {
        for (int i = 0; i < COMPOSER_SHORTCUT_COUNT; i++) {
            const Shortcut& s = COMPOSER_SHORTCUTS[i];
            const int y = MARGIN + ROW_HEIGHT * i;
            // Each row takes one number from each of two series that advance by 2. ShortcutsProc
            // finds the labels by the same formula, so a change here must be made there too.
            controls.push_back({CONTROL_STATIC, SHORTCUTS_KEYS_ID + 2 * i, s.keys_english, MARGIN, y, KEYS_WIDTH, 10, 0});
            controls.push_back({CONTROL_STATIC, SHORTCUTS_ACTION_ID + 2 * i, s.action_english, MARGIN + KEYS_WIDTH + 4, y,
                                ACTION_WIDTH, 10, 0});
        }
        // With 21 rows the width is 16 + 120 + 4 + 190 = 330, the button's top is 8 + 231 + 6 =
        // 245 and the height is 245 + 15 + 8 = 268.
        const int width = MARGIN * 2 + KEYS_WIDTH + 4 + ACTION_WIDTH;
        const int buttons = MARGIN + ROW_HEIGHT * COMPOSER_SHORTCUT_COUNT + 6;
        controls.push_back({CONTROL_BUTTON, IDOK, "Ok", (width - 52) / 2, buttons, 52, 15, CONTROL_DEFAULT});
        // Filled in only after the last push_back, since a growing vector may move its elements
        // and leave an earlier pointer dangling.
        dialog = {"DLG_SHORTCUTS", "Keyboard shortcuts", width, buttons + 15 + MARGIN, controls.data(),
                  static_cast<int>(controls.size())};
    }
    return &dialog;
}

static intptr_t ShortcutsProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t)
{
    switch (message) {
    case MSG_INITDIALOG:
        Window_Center(dialog);
        Window_SetTitle(dialog, Language_Pick("Keyboard shortcuts", "ショートカットキー一覧"));
        // The language is picked at each opening, not in the kept template, so a change of
        // language shows the next time the dialog opens.
        for (int i = 0; i < COMPOSER_SHORTCUT_COUNT; i++) {
            const Shortcut& s = COMPOSER_SHORTCUTS[i];
            Dialog_SetItemText(dialog, SHORTCUTS_KEYS_ID + 2 * i, Language_Pick(s.keys_english, s.keys_japanese));
            Dialog_SetItemText(dialog, SHORTCUTS_ACTION_ID + 2 * i, Language_Pick(s.action_english, s.action_japanese));
        }
        return 1;
    case MSG_COMMAND:
        // Both ways of closing end alike; there is nothing to store, and the runner drops the
        // result.
        if (LowWord(wparam) == IDOK || LowWord(wparam) == IDCANCEL) Dialog_End(dialog, IDOK);
        return 1;
    default:
        return 0;
    }
}

void ShortcutsDialog_Run(Window* owner) { Dialog_Run(owner, Template(), ShortcutsProc, 0); }
