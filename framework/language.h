// The language of a run (English or Japanese) and the texts that follow it: menus and dialogs
// rewritten from the program's text tables, and the message dialogs. User-interface thread only.
#pragma once

struct Window;
struct Menu;
struct TextTables;

// The program's tables (ARRANGE_TEXTS, VOICE_TEXTS or PLAYER_TEXTS); none: nothing translates.
void Language_SetTables(const TextTables* tables);
// 0 English, 1 Japanese; set once at start-up.
void Language_Set(int japanese);
// Whether the user's locale asks for Japanese: the first set of LC_ALL, LC_MESSAGES and LANG
// starts with "ja".
bool Language_LocaleIsJapanese();
int Language_IsJapanese();
// `japanese` in Japanese mode, else `english`: for texts outside the tables.
const char* Language_Pick(const char* english, const char* japanese);
// The program's title in the chosen language ("" without tables).
const char* Language_GetTitle();
// Sets each control of the dialog that has a row in the table to the row's text in the chosen
// language, rows in order (a later row with the same control wins).
void Language_TranslateDialog(Window* dialog);
// Replaces each item text (positions 0 to 31) found in the other language's column with the
// chosen language's text, and translates the submenus of the items it replaced.
void Language_TranslateMenu(Menu* menu);
// In Japanese, the Japanese text of the message whose English key equals `text` ignoring ASCII
// case; otherwise `text` itself.
const char* Language_Message(const char* text);

// The message dialog "DLG_MESSAGE": `text` and `caption` through Language_Message; closes on Ok.
void Message_Show(Window* owner, const char* text, const char* caption);
// Message_Show with a second line saying why (`reason`, shown as it is; none or "": one line).
void Message_ShowReason(Window* owner, const char* text, const char* reason, const char* caption);
// The dialog "DLG_YESNO" with `text` (already in the chosen language): 1 for Ok, 0 for Cancel.
int Message_Confirm(Window* owner, const char* text);
