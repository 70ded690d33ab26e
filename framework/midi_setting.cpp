/*
 * Connects the stored MIDI source, the MIDI platform layer and the dialog that changes the choice.
 * An empty source name stands for all sources throughout. MidiSetting_Start fixes the file path in
 * g_path and hands the stored name on before listening begins; MidiSetting_RunDialog later edits a
 * copy of the choice and, if Ok changed it, applies it and writes it to that same path.
 */
#include "framework/midi_setting.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/safe_save.h"
#include "framework/language.h"
#include "framework/paths.h"
#include "framework/placement.h"
#include "platform/dialog.h"
#include "platform/midi.h"

constexpr int MIDI_NAME_SIZE = 256;
constexpr int MIDI_LISTEN_LABEL = 1199;  // beyond the programs' translated control numbers

static char g_path[PATH_SIZE];  // "midi.txt" in the working folder; "" for none

static const ControlTemplate kControls[] = {
    {CONTROL_STATIC, MIDI_LISTEN_LABEL, "Listen to", 8, 10, 40, 10, 0},
    {CONTROL_DROPLIST, MIDI_SOURCE_LIST, "", 50, 8, 170, 80, 0},
    {CONTROL_BUTTON, IDOK, "Ok", 112, 30, 50, 14, CONTROL_DEFAULT},
    {CONTROL_BUTTON, IDCANCEL, "Cancel", 170, 30, 50, 14, 0},
};
static const DialogTemplate kDialog = {"DLG_MIDI", "MIDI Input", 228, 52, kControls,
                                       sizeof(kControls) / sizeof(kControls[0])};

static std::string ReadChoice()
{
    if (!g_path[0]) return "";
    FILE* file = fopen(g_path, "rb");
    if (!file) return "";
    char line[MIDI_NAME_SIZE] = {};
    // Only the first line counts, up to 255 bytes. An empty or unreadable file gives "", the same
    // as no file.
    if (!fgets(line, sizeof(line), file)) line[0] = '\0';
    fclose(file);
    line[strcspn(line, "\r\n")] = '\0';
    return line;
}

// Callback for SafeSave_Write: writes to the path it is given, not to g_path. `context` must point
// to a std::string.
static bool WriteChoice(const char* temp_path, void* context)
{
    FILE* file = fopen(temp_path, "wb");
    if (!file) return false;
    bool ok = fprintf(file, "%s\n", static_cast<const std::string*>(context)->c_str()) >= 0;
    // Buffered output may fail only when it is flushed at the close, so both results count. fclose
    // stands first so that the file is closed even after a failed write.
    return fclose(file) == 0 && ok;
}

void MidiSetting_Start(Window* window, const char* client, const char* temp_folder)
{
    g_path[0] = '\0';
    if (temp_folder && temp_folder[0] && !Path_InFolder(g_path, temp_folder, MIDI_SETTING_FILE)) g_path[0] = '\0';
    Midi_SetSource(ReadChoice().c_str());
    Midi_Start(window, client);
}

void MidiSetting_Stop() { Midi_Stop(); }

namespace {
struct DialogState {
    std::vector<std::string> sources;
    std::string choice;
};
}  // namespace

static intptr_t MidiDialogProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    // Only MSG_INITDIALOG brings the state in lparam, so the pointer is kept for the later
    // MSG_COMMAND. It points into the running MidiSetting_RunDialog call, and being static it
    // serves one open dialog at a time.
    static DialogState* state = nullptr;
    switch (message) {
    case MSG_INITDIALOG: {
        state = reinterpret_cast<DialogState*>(lparam);
        Window_Center(dialog);
        Language_TranslateDialog(dialog);
        Window_SetTitle(dialog, Language_Pick("MIDI Input", "MIDI入力"));
        Dialog_SetItemText(dialog, MIDI_LISTEN_LABEL, Language_Pick("Listen to", "入力元"));
        Dialog_ListAdd(dialog, MIDI_SOURCE_LIST, Language_Pick(MIDI_ALL_SOURCES, "すべての入力元"), -1);
        int selected = 0;
        for (size_t i = 0; i < state->sources.size(); i++) {
            Dialog_ListAdd(dialog, MIDI_SOURCE_LIST, state->sources[i].c_str(), -1);
            // Row 0 is "All sources", so the list row is the source's index plus one: sources[1]
            // is row 2. Without a match, row 0 stays selected.
            if (state->sources[i] == state->choice) selected = static_cast<int>(i) + 1;
        }
        Dialog_ListSetSelection(dialog, MIDI_SOURCE_LIST, selected);
        return 1;
    }
    case MSG_COMMAND:
        if (LowWord(wparam) == IDOK) {
            int selected = Dialog_ListGetSelection(dialog, MIDI_SOURCE_LIST);
            // Undoes the shift by one: row 2 gives sources[1]. Row 0, no selection or a row out of
            // range gives "", meaning all sources.
            state->choice = selected > 0 && selected <= static_cast<int>(state->sources.size())
                                ? state->sources[selected - 1]
                                : "";
            Dialog_End(dialog, IDOK);
        } else if (LowWord(wparam) == IDCANCEL) {
            Dialog_End(dialog, IDCANCEL);
        }
        return 1;
    default:
        return 0;
    }
}

bool MidiSetting_RunDialog(Window* owner)
{
    DialogState state{Midi_GetSources(), Midi_GetSource()};
    // A chosen source that is absent now stays in the list, so that Ok keeps it.
    if (!state.choice.empty() && std::find(state.sources.begin(), state.sources.end(), state.choice) == state.sources.end()) {
        state.sources.push_back(state.choice);
    }
    // Kept because the dialog procedure overwrites state.choice on Ok; the comparison below then
    // avoids setting the source and writing the file for an unchanged choice.
    const std::string before = state.choice;
    if (Dialog_Run(owner, &kDialog, MidiDialogProc, reinterpret_cast<intptr_t>(&state)) != IDOK) return false;
    if (state.choice == before) return false;
    Midi_SetSource(state.choice.c_str());
    // Without a working folder the new choice holds for this run only.
    if (g_path[0]) SafeSave_Write(g_path, WriteChoice, &state.choice);
    return true;
}
