/*
 * Runs four dialogs on song-wide data, each built from a static control table and driven by one
 * message procedure. The set-up message copies the current values into the fields. In the three
 * dialogs that edit, Ok reads the fields back, checks them and stores them before the dialog ends,
 * so a refused value leaves it open. The launchers at the end wrap the runners and, after Ok,
 * bring up to date what depends on the stored values. The delay dialog takes its slot from a
 * file-level variable, which has to be set before it opens.
 */
#include "apps/arrange/dialogs_project.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "apps/arrange/dialog_fields.h"
#include "apps/arrange/editor_view.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/play_state.h"
#include "apps/arrange/project.h"
#include "apps/arrange/session.h"
#include "engine/audio/audio_out.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "framework/input.h"
#include "framework/language.h"
#include "framework/placement.h"
#include "platform/dialog.h"

constexpr int PROJECT_NAME_CHARACTERS = 16;
// Bounds both directions of the beat list: BeatItem turns a beat count into a list index,
// SelectedBeats turns the index back.
constexpr int PROJECT_BEAT_CHOICES = static_cast<int>(std::size(PROJECT_BEATS));
// 16 characters of at most 4 bytes each and the terminator make 65 bytes. The edit field is
// limited to the same character count, so raising that constant raises both together.
constexpr size_t PROJECT_NAME_BYTES = PROJECT_NAME_CHARACTERS * 4 + 1;  // UTF-8 and its terminator

// One set of numbers serves all four dialogs. Each value links a row of a control table to the
// procedure that reads or fills it, so the two must keep using the same name.
enum : int {
    ID_TEMPO = 1010,
    ID_NAME = 1013,
    ID_SIZE = 1015,
    ID_MEAS_NUM = 1017,
    ID_BEAT = 1018,
    ID_LENGTH = 1020,
    ID_BEAT_CLOCK = 1031,
    ID_COMMENT = 1122,
    ID_FREQUENCY = 1023,
    ID_RATE = 1068,
    ID_SCALE = 1074,
    ID_GROUP = 1119,
    ID_EVENTS_USED = 1034,
    ID_EVENTS_MAX = 1035,
    ID_UNITS_USED = 1036,
    ID_UNITS_MAX = 1037,
};

// Each row gives kind, control number, text, left, top, width, height and flags. Labels numbered
// -1 are not reached from code, which is why that number may occur more than once in a table. The
// clocks-per-beat field is hidden but still has to be here, because set-up writes it and Ok reads
// it.
static const ControlTemplate kProjectControls[] = {
    {CONTROL_STATIC, 1056, "== Project Option ==", 8, 6, 204, 10, CONTROL_CENTER},
    {CONTROL_STATIC, 1038, "Name", 12, 24, 80, 10, 0},
    {CONTROL_EDIT, ID_NAME, "", 96, 22, 112, 12, 0},
    {CONTROL_STATIC, 1042, "Beat", 12, 40, 80, 10, 0},
    {CONTROL_DROPLIST, ID_BEAT, "", 96, 38, 50, 80, 0},
    {CONTROL_STATIC, 1039, "Beat Tempo", 12, 56, 80, 10, 0},
    {CONTROL_EDIT, ID_TEMPO, "", 96, 54, 50, 12, CONTROL_DECIMAL},
    {CONTROL_STATIC, 1044, "Meas Num", 12, 72, 80, 10, 0},
    {CONTROL_EDIT, ID_MEAS_NUM, "", 96, 70, 50, 12, CONTROL_NUMBER},
    {CONTROL_EDIT, ID_BEAT_CLOCK, "", 150, 70, 30, 12, CONTROL_NUMBER | CONTROL_HIDDEN},
    {CONTROL_STATIC, 1062, "Total Sample", 12, 92, 80, 10, 0},
    {CONTROL_EDIT, ID_SIZE, "", 96, 90, 60, 12, CONTROL_READONLY | CONTROL_RIGHT},
    {CONTROL_STATIC, -1, "Kbyte", 160, 92, 40, 10, 0},
    {CONTROL_STATIC, 1141, "Length", 12, 108, 80, 10, 0},
    {CONTROL_EDIT, ID_LENGTH, "", 96, 106, 60, 12, CONTROL_READONLY | CONTROL_RIGHT},
    {CONTROL_STATIC, 1115, "sec", 160, 108, 40, 10, 0},
    {CONTROL_BUTTON, IDOK, "Ok", 104, 130, 52, 15, CONTROL_DEFAULT},
    {CONTROL_BUTTON, IDCANCEL, "Cancel", 160, 130, 52, 15, 0},
};
static const DialogTemplate kProjectDialog = {"DLG_PROJECT", "Project", 220, 152, kProjectControls,
                                              static_cast<int>(std::size(kProjectControls))};

static const ControlTemplate kCommentControls[] = {
    {CONTROL_STATIC, 1118, "== Comment ==", 8, 6, 204, 10, CONTROL_CENTER},
    {CONTROL_MULTILINE, ID_COMMENT, "", 8, 20, 204, 100, 0},
    {CONTROL_BUTTON, IDOK, "Ok", 104, 128, 52, 15, CONTROL_DEFAULT},
    {CONTROL_BUTTON, IDCANCEL, "Cancel", 160, 128, 52, 15, 0},
};
static const DialogTemplate kCommentDialog = {"DLG_COMMENT", "Comment", 220, 150, kCommentControls,
                                              static_cast<int>(std::size(kCommentControls))};

static const ControlTemplate kDelayControls[] = {
    {CONTROL_STATIC, 1069, "== Delay Config ==", 8, 6, 164, 10, CONTROL_CENTER},
    {CONTROL_STATIC, 1076, "Scale", 12, 24, 60, 10, 0},
    {CONTROL_DROPLIST, ID_SCALE, "", 76, 22, 60, 60, 0},
    {CONTROL_STATIC, 1067, "Frequency", 12, 40, 60, 10, 0},
    {CONTROL_EDIT, ID_FREQUENCY, "", 76, 38, 50, 12, CONTROL_DECIMAL},
    {CONTROL_STATIC, -1, "Hz", 130, 40, 30, 10, 0},
    {CONTROL_STATIC, 1064, "Rate", 12, 56, 60, 10, 0},
    {CONTROL_EDIT, ID_RATE, "", 76, 54, 50, 12, CONTROL_DECIMAL},
    {CONTROL_STATIC, -1, "%", 130, 56, 30, 10, 0},
    {CONTROL_STATIC, 1090, "Group", 12, 72, 60, 10, 0},
    {CONTROL_EDIT, ID_GROUP, "", 76, 70, 30, 12, CONTROL_NUMBER},
    {CONTROL_BUTTON, IDOK, "Ok", 64, 94, 52, 15, CONTROL_DEFAULT},
    {CONTROL_BUTTON, IDCANCEL, "Cancel", 120, 94, 52, 15, 0},
};
static const DialogTemplate kDelayDialog = {"DLG_DELAY", "Delay", 180, 116, kDelayControls,
                                            static_cast<int>(std::size(kDelayControls))};

static const ControlTemplate kPropertyControls[] = {
    {CONTROL_STATIC, 1058, "== Property ==", 8, 6, 144, 10, CONTROL_CENTER},
    {CONTROL_STATIC, 1057, "Event", 12, 24, 40, 10, 0},
    {CONTROL_EDIT, ID_EVENTS_USED, "", 56, 22, 40, 12, CONTROL_READONLY | CONTROL_RIGHT},
    {CONTROL_STATIC, -1, "/", 100, 24, 8, 10, CONTROL_CENTER},
    {CONTROL_EDIT, ID_EVENTS_MAX, "", 110, 22, 40, 12, CONTROL_READONLY | CONTROL_RIGHT},
    {CONTROL_STATIC, 1054, "Unit", 12, 40, 40, 10, 0},
    {CONTROL_EDIT, ID_UNITS_USED, "", 56, 38, 40, 12, CONTROL_READONLY | CONTROL_RIGHT},
    {CONTROL_STATIC, -1, "/", 100, 40, 8, 10, CONTROL_CENTER},
    {CONTROL_EDIT, ID_UNITS_MAX, "", 110, 38, 40, 12, CONTROL_READONLY | CONTROL_RIGHT},
    {CONTROL_BUTTON, IDOK, "Ok", 54, 60, 52, 15, CONTROL_DEFAULT},
};
static const DialogTemplate kPropertyDialog = {"DLG_PROPERTY", "Property", 160, 82, kPropertyControls,
                                               static_cast<int>(std::size(kPropertyControls))};

// ---- DLG_PROJECT ------------------------------------------------------------------------------

void ProjectDialog_Preview(int32_t measures, int32_t beats, float tempo, int32_t channels, int32_t samples_per_second,
                           int32_t bits_per_sample, double* kbytes, double* seconds)
{
    *kbytes = 0.0;
    *seconds = 0.0;
    // Both results are already 0 here, so the caller gets defined values without a division by
    // zero. Example: 4 measures of 4 beats at tempo 120 are 16 beats, so 16 * 60 / 120 = 8
    // seconds; with 2 channels, 44100 samples per second and 16 bits that is 1411.2 Kbytes,
    // counting 1000 bytes each.
    if (tempo == 0.0f) return;
    // In doubles: a long song at 44.1 kHz overflows 32-bit products.
    const double beat_count = static_cast<double>(measures) * beats;
    *kbytes = beat_count * bits_per_sample * samples_per_second * channels / 8.0 * 60.0 / tempo / 1000.0;
    *seconds = beat_count * 60.0 / tempo;
}

// Finds the list index for a beat count: 6 gives 2, because the list follows the array's order and
// not the numeric one. A count the list does not offer, such as 8, selects "4", and Ok then stores
// 4 in its place.
static int BeatItem(int32_t beats)
{
    for (int i = 0; i < PROJECT_BEAT_CHOICES; i++) {
        if (PROJECT_BEATS[i] == beats) return i;
    }
    return 1;  // "4"
}

static int32_t SelectedBeats(const Window* dialog)
{
    // The index is checked before it is used on the array, since a list without a selection gives
    // a negative one. In that case the default beat count is used, both for the preview and for
    // Ok.
    int item = Dialog_ListGetSelection(dialog, ID_BEAT);
    return item >= 0 && item < PROJECT_BEAT_CHOICES ? PROJECT_BEATS[item] : MASTER_DEFAULT_BEAT_NUM;
}

// Works from what the fields hold now, not from the stored song, so the size and length follow the
// typing before anything is accepted.
static void ShowPreview(Window* dialog)
{
    float tempo = 0.0f;
    // A text that is no tempo previews nothing.
    if (!DialogField_GetFloat(dialog, ID_TEMPO, 0.0f, &tempo)) tempo = 0.0f;
    // The size is that of a build, so it uses the configured build format. PrepareDelays works
    // with the format of the open sound output instead, and the two may differ.
    const SoundConfig& c = Session_GetShell()->config;
    double kbytes = 0.0, seconds = 0.0;
    ProjectDialog_Preview(DialogField_GetInt(dialog, ID_MEAS_NUM, 0), SelectedBeats(dialog), tempo, c.build_channels,
                          c.build_rate, c.build_bits, &kbytes, &seconds);
    DialogField_SetFloat(dialog, ID_SIZE, "%0.2f", kbytes);
    DialogField_SetFloat(dialog, ID_LENGTH, "%0.2f", seconds);
}

// Checks everything before the first store, so a refusal leaves name, beats, tempo and measures as
// they were. Returns true only after all of them are written, and ProjectProc closes the dialog on
// that result alone.
static bool AcceptProject(Window* dialog)
{
    float tempo = PROJECT_TEMPO_UNREADABLE;
    bool finite = DialogField_GetFloat(dialog, ID_TEMPO, PROJECT_TEMPO_UNREADABLE, &tempo);
    int32_t measures = DialogField_GetInt(dialog, ID_MEAS_NUM, 0);
    int32_t beat_clock = DialogField_GetInt(dialog, ID_BEAT_CLOCK, 0);
    // Tested before the tempo: with both values wrong, the user sees "meas" first and the tempo
    // message on the next Ok.
    if (measures == 0) {
        Message_Show(dialog, "meas", "error");
        return false;
    }
    // The separate flag is needed because a NaN compares false with both limits and would pass the
    // range test. The limits themselves are accepted: 20 and 400 pass, 19.9 and 400.5 do not.
    if (!finite || tempo < PROJECT_TEMPO_MIN || tempo > PROJECT_TEMPO_MAX) {
        Message_Show(dialog, "tempo (20 - 400)", "error");
        return false;
    }
    // The hidden field carries the clocks per beat through unchanged; no text there may zero them.
    if (beat_clock <= 0) beat_clock = Master_GetBeatClock();
    // Starts as an empty string, so the name is valid text even if nothing is copied into it.
    char name[PROJECT_NAME_BYTES] = "";
    Dialog_GetItemText(dialog, ID_NAME, name, sizeof(name));
    Song_SetName(name);
    // Beats, tempo and clocks per beat are stored in one call, and the measure count follows
    // separately. The count may still be too small for the song's events here; ProjectDialog_Edit
    // adjusts it afterwards.
    Master_Set(SelectedBeats(dialog), tempo, beat_clock);
    Master_SetMeasNum(measures);
    return true;
}

// Returns 1 for the two messages it handles and 0 for the rest. A command counts as handled even
// when Ok was refused, which simply leaves the dialog open.
static intptr_t ProjectProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t)
{
    switch (message) {
    case MSG_INITDIALOG: {
        Window_Center(dialog);
        Language_TranslateDialog(dialog);
        // The limit is set before the user can type, and it keeps a typed name within the buffer
        // AcceptProject reads it into.
        Dialog_LimitText(dialog, ID_NAME, PROJECT_NAME_CHARACTERS);
        const char* name = Song_GetName();
        Dialog_SetItemText(dialog, ID_NAME, name ? name : "");
        // The items are added in array order because the selected index is later used directly on
        // PROJECT_BEATS. The list must be filled before the next line can select from it.
        for (int32_t beats : PROJECT_BEATS) Dialog_ListAdd(dialog, ID_BEAT, std::to_string(beats).c_str(), 0);
        Dialog_ListSetSelection(dialog, ID_BEAT, BeatItem(Master_GetBeatNum()));
        DialogField_ShowFloat(dialog, ID_TEMPO, "%0.0f", Master_GetBeatTempo());
        DialogField_SetInt(dialog, ID_MEAS_NUM, Master_GetMeasNum());
        DialogField_SetInt(dialog, ID_BEAT_CLOCK, Master_GetBeatClock());
        // Comes last because the preview reads its inputs back from the controls; any earlier, it
        // would compute from empty fields.
        ShowPreview(dialog);
        return 1;
    }
    case MSG_COMMAND: {
        const int id = static_cast<int>(LowWord(wparam));
        const unsigned notification = HighWord(wparam);
        // Edit fields and the drop list report a change with different notification codes, so each
        // is tested with its own. The read-only result fields are left out, since ShowPreview
        // writes to them and would otherwise be called again by its own output.
        if ((id == ID_TEMPO || id == ID_MEAS_NUM) && notification == NOTIFY_CHANGED) ShowPreview(dialog);
        else if (id == ID_BEAT && notification == NOTIFY_SELCHANGE) ShowPreview(dialog);
        else if (id == IDOK && AcceptProject(dialog)) Dialog_End(dialog, IDOK);
        else if (id == IDCANCEL) Dialog_End(dialog, IDCANCEL);
        return 1;
    }
    default:
        return 0;
    }
}

bool ProjectDialog_Run(Window* owner) { return Dialog_Run(owner, &kProjectDialog, ProjectProc, 0) == IDOK; }

// ---- DLG_COMMENT ------------------------------------------------------------------------------

static intptr_t CommentProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t)
{
    switch (message) {
    case MSG_INITDIALOG: {
        Window_Center(dialog);
        Language_TranslateDialog(dialog);
        const char* comment = Song_GetComment();
        Dialog_SetItemText(dialog, ID_COMMENT, comment ? comment : "");
        return 1;
    }
    // Ok ends the dialog only when the song takes the text. After a failure the message appears
    // and the typed comment stays in the field, so it is not lost.
    case MSG_COMMAND:
        if (LowWord(wparam) == IDOK) {
            // Measured first: the comment has no length limit.
            std::vector<char> text(Dialog_GetItemText(dialog, ID_COMMENT, nullptr, 0) + 1);
            // The second call copies into a buffer of exactly the measured length plus one byte
            // for the terminator. An empty comment gives a one-byte buffer, so the pointer is
            // valid there too.
            Dialog_GetItemText(dialog, ID_COMMENT, text.data(), text.size());
            if (Song_SetComment(text.data())) Dialog_End(dialog, IDOK);
            else Message_Show(dialog, "set comment", "error");
        } else if (LowWord(wparam) == IDCANCEL) {
            Dialog_End(dialog, IDCANCEL);
        }
        return 1;
    default:
        return 0;
    }
}

bool CommentDialog_Run(Window* owner) { return Dialog_Run(owner, &kCommentDialog, CommentProc, 0) == IDOK; }

// ---- DLG_DELAY --------------------------------------------------------------------------------

static int32_t g_delay_slot = 0;

// Frequency, rate and group are all checked before Delay_Set, so a refusal at any of them leaves
// the delay unchanged. The sign is dropped for both the check and the store: -12.5 is stored as
// 12.5, while -120 is refused because its size is above 100.
static bool AcceptDelay(Window* dialog)
{
    float frequency = 0.0f, rate = 0.0f;
    if (!DialogField_GetFloat(dialog, ID_FREQUENCY, 0.0f, &frequency) || std::fabs(frequency) > DELAY_FREQUENCY_MAX) {
        Message_Show(dialog, "Delay Frequency (0 - 100)", "error");
        return false;
    }
    if (!DialogField_GetFloat(dialog, ID_RATE, 0.0f, &rate) || std::fabs(rate) > DELAY_RATE_MAX) {
        Message_Show(dialog, "Delay Rate (0 - 100)", "error");
        return false;
    }
    int32_t group = 0;
    // A refused group ends the attempt here without a further message from this function.
    if (!DialogField_GetGroup(dialog, ID_GROUP, &group)) return false;
    int item = Dialog_ListGetSelection(dialog, ID_SCALE);
    int32_t scale = 0;
    // Only the scale is wanted, so the other outputs are null. It is the fallback for a list
    // without a selection, which happens when the stored scale is outside the offered range: Ok
    // then keeps that scale and still stores the other fields.
    Delay_Get(g_delay_slot, &scale, nullptr, nullptr, nullptr);
    if (item >= 0) scale = item;
    Delay_Set(g_delay_slot, scale, std::fabs(frequency), std::fabs(rate), group);
    return true;
}

static intptr_t DelayProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t)
{
    switch (message) {
    case MSG_INITDIALOG: {
        Window_Center(dialog);
        Language_TranslateDialog(dialog);
        // The slot is shown as counted in the code, from 0, so the first delay reads "Delay[0]".
        // The title is set after the translation step, which makes it the last one written.
        std::string title = Language_Pick("Delay[", "ディレイ[") + std::to_string(g_delay_slot) + "]";
        Window_SetTitle(dialog, title.c_str());
        // The order of these three items is part of the data: the index is stored as the scale, so
        // beat, meas and second must stay in the order of the scale constants.
        Dialog_ListAdd(dialog, ID_SCALE, Language_Pick("beat", "拍"), 0);
        Dialog_ListAdd(dialog, ID_SCALE, Language_Pick("meas", "小節"), 0);
        Dialog_ListAdd(dialog, ID_SCALE, Language_Pick("second", "秒"), 0);
        int32_t scale = 0, group = 0;
        float frequency = 0.0f, rate = 0.0f;
        Delay_Get(g_delay_slot, &scale, &frequency, &rate, &group);
        // A stored scale outside the known range selects nothing instead of a wrong item;
        // AcceptDelay relies on this to keep the old value.
        Dialog_ListSetSelection(dialog, ID_SCALE, scale >= DELAYSCALE_BEAT && scale <= DELAYSCALE_SECOND ? scale : -1);
        DialogField_ShowFloat(dialog, ID_FREQUENCY, "%0.1f", frequency);
        DialogField_ShowFloat(dialog, ID_RATE, "%0.0f", rate);
        DialogField_SetInt(dialog, ID_GROUP, group);
        return 1;
    }
    case MSG_COMMAND:
        if (LowWord(wparam) == IDOK && AcceptDelay(dialog)) Dialog_End(dialog, IDOK);
        else if (LowWord(wparam) == IDCANCEL) Dialog_End(dialog, IDCANCEL);
        return 1;
    default:
        return 0;
    }
}

// Returns false for a slot that does not exist, just as for Cancel, so the launcher does nothing
// more in either case.
bool DelayDialog_Run(Window* owner, int32_t slot)
{
    if (slot < 0 || slot >= Delays_Count()) return false;
    // Must come before Dialog_Run: the set-up message reads the slot for the title and the values,
    // and Ok uses it again to store them.
    g_delay_slot = slot;
    return Dialog_Run(owner, &kDelayDialog, DelayProc, 0) == IDOK;
}

// ---- DLG_PROPERTY -----------------------------------------------------------------------------

static intptr_t PropertyProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t)
{
    switch (message) {
    case MSG_INITDIALOG:
        Window_Center(dialog);
        Language_TranslateDialog(dialog);
        DialogField_SetInt(dialog, ID_EVENTS_USED, Units_CountUsedEvents());
        DialogField_SetInt(dialog, ID_EVENTS_MAX, Units_GetEventPoolSize());
        DialogField_SetInt(dialog, ID_UNITS_USED, Units_Count());
        DialogField_SetInt(dialog, ID_UNITS_MAX, Units_GetMax());
        return 1;
    case MSG_COMMAND:
        // Cancel is accepted although the table has no such button, as closing by Escape arrives
        // under that number. Both end alike, since the runner ignores the result.
        if (LowWord(wparam) == IDOK || LowWord(wparam) == IDCANCEL) Dialog_End(dialog, IDOK);
        return 1;
    default:
        return 0;
    }
}

void PropertyDialog_Run(Window* owner) { Dialog_Run(owner, &kPropertyDialog, PropertyProc, 0); }

// ---- launchers --------------------------------------------------------------------------------

// The delays again for the sound output's format; nothing to prepare while it is closed.
static void PrepareDelays(Window* window)
{
    int32_t channels = 0, rate = 0, bits = 0;
    // A false result means there is no open output and so no format to prepare for.
    if (!AudioOut_GetFormat(&channels, &rate, &bits, nullptr)) return;
    // A failure is only reported. The new values stay stored, and the launchers still return true.
    if (!Delays_PrepareAll(channels, rate, bits)) Message_Show(window, "ready delay tone", "error");
}

// Everything up to the unit loop runs only after Ok, because the steps depend on the values
// ProjectDialog_Run has just stored. The result tells whether they were accepted, not whether the
// delays could be prepared.
bool ProjectDialog_Edit(Window* window)
{
    if (!PlayState_CheckNotPlaying(window)) return false;
    bool accepted = ProjectDialog_Run(window);
    if (accepted) {
        // Comes before the redraw and zoom steps so that they work with the final measure count,
        // not the one typed.
        Master_AdjustMeasNum(Units_GetLastClock());
        ProjectName_Render();
        View_ApplyZoom();
        Project_SetModified(true);
        PrepareDelays(window);
        int32_t rate = 0;
        // Beat-fitted voices follow the tempo.
        if (AudioOut_GetFormat(nullptr, &rate, nullptr, nullptr)) {
            // The sound output's sample rate is passed to each unit; without an open output the
            // whole loop is skipped. An index that yields no unit is passed over.
            for (int32_t i = 0; i < Units_Count(); i++) {
                if (UnitRecord* unit = Unit_Get(i)) Unit_UpdateSteps(unit, rate);
            }
        }
    }
    // Keys and buttons held while the dialog had the focus must not act on the panels.
    Input_Reset();
    return accepted;
}

// Nothing is prepared again here, because the comment has no part in timing or sound.
bool CommentDialog_Edit(Window* window)
{
    if (!CommentDialog_Run(window)) return false;
    Project_SetModified(true);
    return true;
}

bool DelayDialog_Edit(Window* window, int32_t slot)
{
    // Tested before the dialog opens, so no edit is typed only to be refused.
    if (!PlayState_CheckNotPlaying(window)) return false;
    if (!DelayDialog_Run(window, slot)) return false;
    // The runner has already stored the new values, which the preparation needs. The project is
    // marked modified afterwards even if the preparation failed, because the stored settings did
    // change.
    PrepareDelays(window);
    Project_SetModified(true);
    return true;
}
