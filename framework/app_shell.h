// The start-up skeleton the three programs share: the working folder and its files, the debug
// log, the sound settings, the single-instance rule with the hand-over of a file from a later
// start, dropped files, window placement, the language, the splash and the window title. Each
// step is one call, so every program keeps its own order of steps; the record holds what the
// steps share. A program has one AppShell. User-interface thread only.
//
// A typical start (the composer; the others leave out steps or move them):
//   AppShell_Init(&shell, module_folder);  AppShell_MakeFolders(&shell, "dva_temp");
//   AppShell_OpenLog(&shell);  AppShell_TakeCommandLine(&shell, command_line, true);
//   if (!AppShell_CheckInstance(&shell, "dvarrange", MSG_USER)) → end: handed over, or failed;
//   AppShell_ChooseLanguage(&shell, &ARRANGE_TEXTS);  AppShell_LoadMenu(&shell, MENU);
//   AppShell_CreateWindow(&shell, &desc);  AppShell_Publish(&shell);
//   AppShell_RestorePlacement(&shell, true);  … drawing …  AppShell_ShowSplash(&shell);
//   … AppShell_ReadConfig(&shell) … open AppShell_CommandPath(…) …  AppShell_WaitSplash(&shell, 500);
// and in the window procedure:
//   MSG_USER, MSG_DROPFILES, MSG_TIMER: AppShell_OnPathMessage(&shell, window, message, wparam, Open);
//   MSG_CLOSE:     AppShell_SavePlacement(&shell); AppShell_DestroyWindow(&shell); Platform_Quit(…);
// and at the end: AppShell_Release(&shell).
#pragma once

#include <cstdint>

#include "framework/instance.h"
#include "framework/paths.h"
#include "framework/sound_config.h"

struct Window;
struct Menu;
struct MenuTemplateItem;
struct TextTables;
struct WindowDesc;
struct DroppedFiles;

// The main window's timer that delivers a deferred path; programs leave this id free.
constexpr unsigned APPSHELL_TIMER_DEFERRED = 0x5E11;
constexpr int APPSHELL_DEFER_POLL_MS = 50;
// Size limit of "debug.txt"; a larger log is moved to "debug_old.txt" before the next line.
constexpr int32_t APPSHELL_LOG_LIMIT = 10240;
constexpr int APPSHELL_INSTANCE_NAME_SIZE = 32;

struct AppShell {
    char module_folder[PATH_SIZE];  // the executable's folder ("japanese.ico", "my_project")
    char temp_folder[PATH_SIZE];    // the working folder; "" when it could not be made
    char config_path[PATH_SIZE];    // its "config.bin"; "" without a working folder
    char command_path[PATH_SIZE];   // the command line's path; "" for none
    bool command_too_long;          // the command line's path did not fit: command_path is cut
    char instance_name[APPSHELL_INSTANCE_NAME_SIZE];  // "dvarrange"; its socket is "map_" + it
    SoundConfig config;             // the settings the program runs with
    InstanceGuard guard;
    Menu* menu;                     // owned; destroyed by AppShell_Release
    Window* window;                 // the main window; destroyed by AppShell_Release if still open
    uint32_t splash_tick;           // tick count of the splash start
    int hold;                       // > 0: arriving paths wait (AppShell_Hold)
    bool log_open;                  // AppShell_OpenLog opened the debug log
    bool instance_failed;           // AppShell_CheckInstance could not apply the rule
    bool has_deferred;
    char deferred[PATH_SIZE];       // the path that waits for the modal loop to end
    char title_name[PATH_SIZE];     // the file name the title shows in brackets
    char title_note[160];           // said in the title after the name ("" for none)
};

// Clears the record and takes `module_folder` (null or "": the executable's folder). Call first.
void AppShell_Init(AppShell* shell, const char* module_folder);
// Creates the working folder `temp_name` ("dva_temp"; Folder_MakeTemp says where), makes it the
// folder of the placement, last-used folder and hand-over files, and names "config.bin" in it.
// False when it cannot be made: those files are then neither read nor written.
bool AppShell_MakeFolders(AppShell* shell, const char* temp_name);
// Opens "debug.txt" in the working folder with APPSHELL_LOG_LIMIT (the composer's log). False
// without a working folder. AppShell_Release closes it.
bool AppShell_OpenLog(AppShell* shell);
// Takes the command line's path (quoted, or the whole line) into `command_path`. With
// `hand_over`, also stores it in "related_file.path" for a running instance, or deletes that
// file for an empty line. Call after AppShell_MakeFolders and before AppShell_CheckInstance.
// The file holds the whole path, uncut, so the running instance can refuse one too long to open.
void AppShell_TakeCommandLine(AppShell* shell, const char* command_line, bool hand_over);
// The single-instance rule for `name` ("dvarrange", "dvvoice", "dvplayer"). False when another
// instance runs: it has come to the front and handled `message` (MSG_USER, or 0 for none), and
// this start ends. Also false, with `instance_failed` set, when the lock can be neither taken nor
// found held: the reason has been said on standard error and in a box, and the start fails.
bool AppShell_CheckInstance(AppShell* shell, const char* name, unsigned message);
// Installs the program's `tables` and chooses Japanese when "japanese.ico" is in the module
// folder or the locale asks for it (Language_LocaleIsJapanese). Leaves the marker-file folder at
// the module folder.
void AppShell_ChooseLanguage(AppShell* shell, const TextTables* tables);
// Loads the menu template and translates it to the chosen language; the shell owns the menu.
// Null for a malformed template.
Menu* AppShell_LoadMenu(AppShell* shell, const MenuTemplateItem* items);
// Creates the main window (hidden) and gives it the program's icon. Null on failure.
Window* AppShell_CreateWindow(AppShell* shell, const WindowDesc* desc);
// Publishes the main window to later starts. False on failure: the program ends.
bool AppShell_Publish(AppShell* shell);
// Places the main window from "main.rect" (position only unless `resize`) and shows it, or
// centres it when there is no record.
void AppShell_RestorePlacement(AppShell* shell, bool resize);
// Writes the main window's placement to "main.rect"; call while closing it.
bool AppShell_SavePlacement(AppShell* shell);
// Destroys the main window and forgets it (the close handling); destroy it no other way, or
// AppShell_Release would destroy it again.
void AppShell_DestroyWindow(AppShell* shell);
// Reads "config.bin" into `config`: the defaults, and false, when it is missing or invalid.
bool AppShell_ReadConfig(AppShell* shell);
// Keeps `config` and writes it to "config.bin" (the Config dialog's OK). False when not written.
bool AppShell_WriteConfig(AppShell* shell, const SoundConfig* config);

// Notes the splash start without drawing (the player waits from its settings read).
void AppShell_MarkSplash(AppShell* shell);
// Notes the splash start, draws the logo (slot 0, 128 × 16) centred in the client area of a black
// back buffer and presents it. Needs the back buffer (Surface_CreateScreen).
void AppShell_ShowSplash(AppShell* shell);
// Keeps the windows answering until `milliseconds` have passed since the splash start.
void AppShell_WaitSplash(AppShell* shell, uint32_t milliseconds);

// Sets the caption "<title> [<file name of path>]", "<title> [-]" for no path or no file name.
void AppShell_SetTitleFile(AppShell* shell, const char* path);
// Adds the caption's trailing "*" for unsaved changes, or takes it away.
void AppShell_SetTitleMark(AppShell* shell, bool modified);
// Says `note` ("autosave failed: …"; null or "" for none) in the title after the file's name,
// keeping the name and the mark: "dorvak Arrange [song.dvarp] (note)*".
void AppShell_SetTitleNote(AppShell* shell, const char* note);

// Paths that arrive while the program runs. Each On* returns true with `path` (PATH_SIZE) when the
// program should open it now. While a modal dialog, message box or file dialog is open, or while
// held, the path waits instead (a later one replaces it) and the main window's timer
// APPSHELL_TIMER_DEFERRED polls until the path can go: MSG_TIMER hands it to AppShell_OnTimer.
// Whether the handed-over path is too long to be opened whole (reading it would cut it). Ask on
// MSG_USER before AppShell_OnHandOver, to refuse it with a message.
bool AppShell_HandOverTooLong(const AppShell* shell);
// MSG_USER from a later start: reads "related_file.path" and always lets the path wait for the
// timer (false), so that the later start is answered at once, not after the file's questions or
// error boxes.
bool AppShell_OnHandOver(AppShell* shell, char* path);
// MSG_DROPFILES: the first dropped path; false when there is none or it is too long to be a path.
bool AppShell_OnDrop(AppShell* shell, const DroppedFiles* drop, char* path);
// MSG_TIMER: true with the waiting path once nothing holds it back; false for another timer.
bool AppShell_OnTimer(AppShell* shell, uintptr_t timer, char* path);
// Holds arriving paths back (`hold` true) or lets them go again (false); calls nest. A path that
// waited is delivered through the timer after the last release.
void AppShell_Hold(AppShell* shell, bool hold);

// How a program opens a path that arrived; `window` is its main window.
using AppShellOpenFn = void (*)(Window* window, const char* path);
// The three messages by which a path arrives, in one call from the window procedure: MSG_USER
// (AppShell_OnHandOver), MSG_DROPFILES (AppShell_OnDrop) and MSG_TIMER (AppShell_OnTimer; other
// timers are left alone). A path that may go now is given to `open`; one that must wait goes
// later through the timer. A handed-over or dropped path too long to be opened whole is refused
// with PATH_TOO_LONG_MESSAGE in an error box over `window`, never cut into another file's name.
// Returns whether a path was opened or refused; false for any other message.
bool AppShell_OnPathMessage(AppShell* shell, Window* window, unsigned message, uintptr_t wparam, AppShellOpenFn open);
// The command line's path to open at start-up, or null: when there is none, and when it is too
// long to be opened whole, which is refused as AppShell_OnPathMessage refuses one.
const char* AppShell_CommandPath(AppShell* shell, Window* window);

// Destroys the main window if still open and the menu, closes the log the shell opened and
// releases the single-instance guard. Safe on a cleared or half-built record and more than once.
void AppShell_Release(AppShell* shell);
