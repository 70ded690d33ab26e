/*
 * Keeps the text tables and the language flag in two globals and looks texts up by them. Controls
 * are matched by number, menu items by their text in the other language and messages by their
 * English text, so the tables and the language have to be set before anything is translated. The
 * message dialogs pass their text through Dialog_Run to a dialog procedure, which fills it in at
 * MSG_INITDIALOG and turns the button into the result.
 */
#include "framework/language.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/placement.h"
#include "framework/text_tables.h"
#include "platform/dialog.h"
#include "platform/menu.h"

constexpr int MENU_POSITION_MAX = 32;
constexpr int MENU_TEXT_MAX = 31;      // characters of an item text compared
constexpr int CONTROL_MESSAGE = 1000;
constexpr int CONTROL_SURE = 1061;

static const TextTables* g_tables = nullptr;
static int g_japanese = 0;

void Language_SetTables(const TextTables* tables) { g_tables = tables; }
void Language_Set(int japanese) { g_japanese = japanese ? 1 : 0; }
int Language_IsJapanese() { return g_japanese; }

bool Language_LocaleIsJapanese()
{
    static const char* const kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : kNames) {
        const char* value = getenv(name);
        // An empty variable counts as unset and the first filled one decides alone: LC_ALL=en_US
        // with LANG=ja_JP gives false.
        if (value && *value) return strncmp(value, "ja", 2) == 0;
    }
    return false;
}
const char* Language_Pick(const char* english, const char* japanese) { return g_japanese ? japanese : english; }

const char* Language_GetTitle()
{
    if (!g_tables) return "";
    return g_japanese ? g_tables->title_japanese : g_tables->title_english;
}

void Language_TranslateDialog(Window* dialog)
{
    if (!g_tables) return;
    for (int i = 0; i < g_tables->dialog_count; i++) {
        const DialogText& row = g_tables->dialog[i];
        if (Dialog_HasItem(dialog, row.control)) {
            Dialog_SetItemText(dialog, row.control, g_japanese ? row.japanese : row.english);
        }
    }
}

// Cuts UTF-8 `text` after `characters` characters.
static void CutCharacters(char* text, int characters)
{
    int count = 0;
    for (char* p = text; *p; p++) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the cut falls on
        // the first byte of a character. With a limit of 2, "aé日" is cut at the first byte of "日"
        // and "aé" remains whole.
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) {
            if (count == characters) {
                *p = '\0';
                return;
            }
            count++;
        }
    }
}

void Language_TranslateMenu(Menu* menu)
{
    if (!g_tables || !menu) return;
    for (int position = 0; position < MENU_POSITION_MAX; position++) {
        // Room for 31 characters of up to four UTF-8 bytes each and the terminator, 125 bytes.
        char text[MENU_TEXT_MAX * 4 + 1];
        // A position without a readable text is skipped rather than ending the loop, so items
        // after it are still reached.
        if (Menu_GetItemText(menu, position, text, sizeof(text)) < 0) continue;
        CutCharacters(text, MENU_TEXT_MAX);
        for (int i = 0; i < g_tables->menu_count; i++) {
            const TextPair& row = g_tables->menu[i];
            // The item is expected to show the other language still. Because its text was cut to
            // 31 characters, a table text longer than that can never match.
            if (strcmp(g_japanese ? row.english : row.japanese, text) != 0) continue;
            Menu_SetItemText(menu, position, g_japanese ? row.japanese : row.english);
            // The submenu is reached through its translated parent, and the recursion goes as deep
            // as matching items lead.
            if (Menu* sub = Menu_GetSubmenu(menu, position)) Language_TranslateMenu(sub);
            break;
        }
    }
}

const char* Language_Message(const char* text)
{
    if (!g_japanese || !g_tables || !text) return text;
    for (int i = 0; i < g_tables->message_count; i++) {
        // The first matching row wins. Since strcasecmp needs the whole text to be equal, a
        // message with a file name or number added to it finds no row.
        if (strcasecmp(g_tables->message[i].english, text) == 0) return g_tables->message[i].japanese;
    }
    return text;
}

namespace {
// Carries both texts through the single lparam of the dialog. It lives on the stack of
// Message_Show, and the procedure reads it only at MSG_INITDIALOG.
struct MessageRequest {
    const char* text;
    const char* caption;
};
}  // namespace

static const ControlTemplate kMessageControls[] = {
    {CONTROL_STATIC, CONTROL_MESSAGE, "---", 8, 12, 172, 12, CONTROL_CENTER},
    {CONTROL_BUTTON, IDOK, "Ok", 68, 34, 52, 15, CONTROL_DEFAULT},
};
// The last number is the count of kMessageControls and has to change with that array.
static const DialogTemplate kMessageDialog = {"DLG_MESSAGE", "", 187, 59, kMessageControls, 2};

static const ControlTemplate kYesNoControls[] = {
    {CONTROL_STATIC, CONTROL_SURE, "Are you sure?", 12, 8, 92, 12, 0},
    {CONTROL_STATIC, CONTROL_MESSAGE, "---", 16, 24, 144, 12, 0},
    {CONTROL_BUTTON, IDOK, "Ok", 56, 50, 48, 16, CONTROL_DEFAULT},
    {CONTROL_BUTTON, IDCANCEL, "Cancel", 108, 50, 48, 16, 0},
};
static const DialogTemplate kYesNoDialog = {"DLG_YESNO", "", 164, 73, kYesNoControls, 4};

static intptr_t MessageProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    switch (message) {
    case MSG_INITDIALOG: {
        const auto* request = reinterpret_cast<const MessageRequest*>(lparam);
        Dialog_SetItemText(dialog, CONTROL_MESSAGE, Language_Message(request->text));
        Window_SetTitle(dialog, Language_Message(request->caption));
        Window_Center(dialog);
        return 1;
    }
    case MSG_COMMAND:
        // Escape ends it as Ok does: the message has been seen.
        if (LowWord(wparam) == IDOK || LowWord(wparam) == IDCANCEL) Dialog_End(dialog, IDOK);
        return 1;
    default:
        return 0;
    }
}

void Message_Show(Window* owner, const char* text, const char* caption)
{
    MessageRequest request{text ? text : "", caption ? caption : ""};
    Dialog_Run(owner, &kMessageDialog, MessageProc, reinterpret_cast<intptr_t>(&request));
}

void Message_ShowReason(Window* owner, const char* text, const char* reason, const char* caption)
{
    if (!reason || !*reason) return Message_Show(owner, text, caption);
    // The text is translated before the reason is joined on, because the joined string would no
    // longer equal its table key. Message_Show looks the result up again and, finding no row,
    // shows it unchanged.
    std::string both = std::string(Language_Message(text ? text : "")) + "\n" + reason;
    Message_Show(owner, both.c_str(), caption);
}

static intptr_t ConfirmProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    switch (message) {
    case MSG_INITDIALOG:
        Dialog_SetItemText(dialog, CONTROL_MESSAGE, reinterpret_cast<const char*>(lparam));
        Window_Center(dialog);
        // Runs after the message is set, so a table row for CONTROL_MESSAGE would overwrite the
        // caller's text.
        Language_TranslateDialog(dialog);
        return 1;
    case MSG_COMMAND:
        if (LowWord(wparam) == IDOK) Dialog_End(dialog, 1);
        else if (LowWord(wparam) == IDCANCEL) Dialog_End(dialog, 0);
        return 1;
    default:
        return 0;
    }
}

int Message_Confirm(Window* owner, const char* text)
{
    intptr_t result = Dialog_Run(owner, &kYesNoDialog, ConfirmProc, reinterpret_cast<intptr_t>(text ? text : ""));
    // Any result other than 1 counts as a refusal, including one that did not come from the two
    // buttons.
    return result == 1 ? 1 : 0;
}
