/*
 * Runs three modal dialogs that work on the current selection: one adds to event values, one sets
 * the selection itself, one copies measures. Each fills its fields from the song when it opens,
 * and Ok reads them back, checks them and only then calls the editing function; a refused value
 * shows a message and leaves the dialog open. Positions are typed as measure, beat and clock steps
 * and converted to one clock number by ReadPosition, the reverse of ShowPosition. None of the
 * dialogs opens while the song is playing.
 */
#include "apps/arrange/dialogs_edit.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/arrange/edit.h"
#include "apps/arrange/editing.h"
#include "apps/arrange/play_state.h"
#include "apps/arrange/rulers.h"
#include "engine/song/master.h"
#include "engine/song/unit.h"
#include "framework/language.h"
#include "framework/placement.h"
#include "framework/text_tables.h"
#include "platform/dialog.h"

constexpr int CLOCK_STEP = 20;  // the clock field counts steps of 20 clocks
// Limits the step arrows beside the value. EventVolume_Accept has its own, wider limits for the
// number it reads.
constexpr int VALUE_STEP_RANGE = 96;

// ---- Templates --------------------------------------------------------------------------------

// Column heads and the clock/beat display shared by the three dialogs.
#define POSITION_HEADS(y)                                                   \
    {CONTROL_STATIC, 1049, "Meas", 44, y, 36, 10, 0},                       \
    {CONTROL_STATIC, 1042, "Beat", 84, y, 36, 10, 0},                       \
    {CONTROL_STATIC, 1050, "Clock", 124, y, 36, 10, 0}
// One labelled row of three number fields, which expands to four table entries. The label sits 2
// units lower than the fields so the texts line up. There is no comma at the end; the table using
// the macro adds it.
#define POSITION_ROW(label, text, meas, beat, clock, y)                      \
    {CONTROL_STATIC, label, text, 8, y + 2, 34, 10, 0},                      \
    {CONTROL_EDIT, meas, "", 44, y, 36, 12, CONTROL_NUMBER},                 \
    {CONTROL_EDIT, beat, "", 84, y, 36, 12, CONTROL_NUMBER},                 \
    {CONTROL_EDIT, clock, "", 124, y, 36, 12, CONTROL_NUMBER}
#define CLOCK_PER_BEAT(y)                                                    \
    {CONTROL_STATIC, 1052, "Clock/Beat", 8, y + 2, 60, 10, 0},               \
    {CONTROL_EDIT, EDIT_DLG_CLOCK_PER_BEAT, "", 124, y, 36, 12, CONTROL_READONLY}

// The three tables use the same ids for the first two position rows and the clocks per beat, so
// ReadRange and ShowSelection work on each of them.
static const ControlTemplate kEventVolumeControls[] = {
    {CONTROL_STATIC, EDIT_DLG_TITLE, "", 8, 6, 184, 10, CONTROL_CENTER},
    POSITION_HEADS(22),
    POSITION_ROW(1047, "From", EDIT_DLG_FROM_MEAS, EDIT_DLG_FROM_BEAT, EDIT_DLG_FROM_CLOCK, 34),
    POSITION_ROW(1048, "To", EDIT_DLG_TO_MEAS, EDIT_DLG_TO_BEAT, EDIT_DLG_TO_CLOCK, 50),
    CLOCK_PER_BEAT(66),
    {CONTROL_STATIC, 1096, "Value", 8, 86, 34, 10, 0},
    {CONTROL_EDIT, EDIT_DLG_VALUE, "", 44, 84, 40, 12, CONTROL_NUMBER},
    {CONTROL_UPDOWN, EDIT_DLG_VALUE_STEP, "", 84, 84, 10, 12, 0},
    {CONTROL_STATIC, 1045, "Units", 8, 102, 60, 10, 0},
    {CONTROL_MULTILINE, EDIT_DLG_UNITS, "", 8, 114, 130, 42, CONTROL_READONLY},
    {CONTROL_BUTTON, EDIT_DLG_ALL, "All", 142, 114, 50, 14, 0},
    {CONTROL_BUTTON, IDOK, "Ok", 86, 162, 52, 15, CONTROL_DEFAULT},
    {CONTROL_BUTTON, IDCANCEL, "Cancel", 142, 162, 52, 15, 0},
};

static const ControlTemplate kCopyMeasControls[] = {
    {CONTROL_STATIC, 1046, "== Copy Meas ==", 8, 6, 184, 10, CONTROL_CENTER},
    POSITION_HEADS(22),
    POSITION_ROW(1047, "From", EDIT_DLG_FROM_MEAS, EDIT_DLG_FROM_BEAT, EDIT_DLG_FROM_CLOCK, 34),
    POSITION_ROW(1130, "End", EDIT_DLG_TO_MEAS, EDIT_DLG_TO_BEAT, EDIT_DLG_TO_CLOCK, 50),
    POSITION_ROW(1048, "To", EDIT_DLG_DEST_MEAS, EDIT_DLG_DEST_BEAT, EDIT_DLG_DEST_CLOCK, 66),
    CLOCK_PER_BEAT(82),
    {CONTROL_STATIC, 1051, "Time", 8, 102, 34, 10, 0},
    {CONTROL_EDIT, EDIT_DLG_TIMES, "", 44, 100, 36, 12, CONTROL_NUMBER},
    {CONTROL_STATIC, 1045, "Units", 8, 118, 60, 10, 0},
    {CONTROL_MULTILINE, EDIT_DLG_UNITS, "", 8, 130, 130, 30, CONTROL_READONLY},
    {CONTROL_BUTTON, EDIT_DLG_ALL, "All", 142, 130, 50, 14, CONTROL_HIDDEN},
    {CONTROL_BUTTON, IDOK, "Ok", 86, 166, 52, 15, CONTROL_DEFAULT},
    {CONTROL_BUTTON, IDCANCEL, "Cancel", 142, 166, 52, 15, 0},
};

static const ControlTemplate kScopeControls[] = {
    {CONTROL_STATIC, 1132, "== Scope ==", 8, 6, 184, 10, CONTROL_CENTER},
    POSITION_HEADS(22),
    POSITION_ROW(1128, "Start", EDIT_DLG_FROM_MEAS, EDIT_DLG_FROM_BEAT, EDIT_DLG_FROM_CLOCK, 34),
    POSITION_ROW(1130, "End", EDIT_DLG_TO_MEAS, EDIT_DLG_TO_BEAT, EDIT_DLG_TO_CLOCK, 50),
    CLOCK_PER_BEAT(66),
    {CONTROL_BUTTON, IDOK, "Ok", 86, 86, 52, 15, CONTROL_DEFAULT},
    {CONTROL_BUTTON, IDCANCEL, "Cancel", 142, 86, 52, 15, 0},
};

// N is deduced from the table, so the control count stays right when a row is added or a macro
// expands to more entries.
template <int N>
constexpr DialogTemplate Template(const char* name, const char* title, int height, const ControlTemplate (&controls)[N])
{
    return {name, title, 200, height, controls, N};
}

static const DialogTemplate kEventVolume = Template("DLG_EVENTVOLUME", "Event", 184, kEventVolumeControls);
static const DialogTemplate kCopyMeas = Template("DLG_COPYMEAS", "Copy Meas", 188, kCopyMeasControls);
static const DialogTemplate kScope = Template("DLG_SCOPE", "Scope", 108, kScopeControls);

// ---- Fields -----------------------------------------------------------------------------------

// The field as a finite number truncated toward zero; an empty field is 0. False for text that
// is not a number, for "nan" and "inf", and beyond 32 bits.
static bool ReadNumber(const Window* dialog, int id, int64_t* value)
{
    char text[64] = "";
    // A result that fills the buffer may have been cut short, and a cut number could still look
    // valid, so it is refused.
    if (Dialog_GetItemText(dialog, id, text, sizeof(text)) >= sizeof(text)) return false;
    const char* p = text;
    while (*p == ' ') p++;
    if (*p == '\0') {
        *value = 0;
        return true;
    }
    char* end = nullptr;
    // strtod reports overflow through errno and never clears it, so an old error has to be removed
    // first.
    errno = 0;
    const double number = strtod(p, &end);
    while (end && *end == ' ') end++;
    // Unlike the readers in dialog_fields.cpp, the whole text must be a number: "12 " is accepted,
    // "12abc" is refused.
    if (end == p || !end || *end != '\0' || errno == ERANGE || !std::isfinite(number)) return false;
    // Tested on the double before the cast, because converting a value too large for the integer
    // type is undefined.
    if (number < INT32_MIN || number > INT32_MAX) return false;
    *value = static_cast<int64_t>(number);
    return true;
}

static void SetNumber(Window* dialog, int id, int64_t value)
{
    char text[32];
    snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
    Dialog_SetItemText(dialog, id, text);
}

// Shows `clock` as measure, beat and 20-clock steps.
static void ShowPosition(Window* dialog, int meas_id, int beat_id, int clock_id, int32_t clock)
{
    // A zero or negative beat length or beat count is replaced by 1, which keeps the divisions
    // below from dividing by zero.
    const int64_t beat_clock = Master_GetBeatClock() > 0 ? Master_GetBeatClock() : 1;
    const int64_t measure = beat_clock * (Master_GetBeatNum() > 0 ? Master_GetBeatNum() : 1);
    // With 480 clocks a beat and 4 beats a measure, clock 2500 shows measure 1 (1920), beat 1
    // (480) and 5 steps (100). Clocks short of a full step are dropped, so 2510 shows the same and
    // reads back as 2500.
    SetNumber(dialog, meas_id, clock / measure);
    SetNumber(dialog, beat_id, clock % measure / beat_clock);
    SetNumber(dialog, clock_id, clock % measure % beat_clock / CLOCK_STEP);
}

// The typed position, Master_GetClock(measure, beat, steps × 20) worked out without wrapping;
// false when a field is unreadable or negative, or the clock lies past the song's limit.
static bool ReadPosition(const Window* dialog, int meas_id, int beat_id, int clock_id, int32_t* clock)
{
    int64_t measure = 0, beat = 0, steps = 0;
    if (!ReadNumber(dialog, meas_id, &measure) || !ReadNumber(dialog, beat_id, &beat) ||
        !ReadNumber(dialog, clock_id, &steps) || measure < 0 || beat < 0 || steps < 0)
        return false;
    // In floating point first: a song read with huge beats could overflow even 64 bits.
    const double beat_clock = Master_GetBeatClock();
    // With 480 clocks a beat and 4 beats, measure 1, beat 1 and 5 steps give (1 × 4 + 1) × 480 + 5
    // × 20 = 2500. A beat beyond the measure is not refused but carries over: measure 0, beat 5 is
    // the same place as measure 1, beat 1.
    const double value = (static_cast<double>(measure) * Master_GetBeatNum() + static_cast<double>(beat)) * beat_clock +
                         static_cast<double>(steps) * CLOCK_STEP;
    if (!(value <= Edit_GetClockLimit())) return false;
    *clock = static_cast<int32_t>(value);
    return true;
}

// The first two rows (from and to, or start and end), as ReadPosition reads them.
static bool ReadRange(const Window* dialog, int32_t* from, int32_t* to)
{
    return ReadPosition(dialog, EDIT_DLG_FROM_MEAS, EDIT_DLG_FROM_BEAT, EDIT_DLG_FROM_CLOCK, from) &&
           ReadPosition(dialog, EDIT_DLG_TO_MEAS, EDIT_DLG_TO_BEAT, EDIT_DLG_TO_CLOCK, to);
}

static void ShowClockPerBeat(Window* dialog)
{
    // Shown in the same steps as the clock field, so 480 clocks a beat appear as 24, the step
    // count that makes up one full beat.
    SetNumber(dialog, EDIT_DLG_CLOCK_PER_BEAT, Master_GetBeatClock() / CLOCK_STEP);
}

static void ShowSelection(Window* dialog)
{
    int32_t start = 0, end = 0;
    Selection_Get(&start, &end);
    ShowPosition(dialog, EDIT_DLG_FROM_MEAS, EDIT_DLG_FROM_BEAT, EDIT_DLG_FROM_CLOCK, start);
    ShowPosition(dialog, EDIT_DLG_TO_MEAS, EDIT_DLG_TO_BEAT, EDIT_DLG_TO_CLOCK, end);
    ShowClockPerBeat(dialog);
}

static void ShowError(Window* dialog, const char* message)
{
    Message_Show(dialog, message, "error");
}

// Ok ends the dialog when `accept` took the values (a refusal has shown its message and keeps it
// open); Cancel ends it.
template <typename Accept>
static void OkOrCancel(Window* dialog, uintptr_t wparam, Accept accept)
{
    // Commands from other controls match neither id and pass through without effect, so callers
    // can hand over each MSG_COMMAND.
    if (LowWord(wparam) == IDOK) {
        if (accept()) Dialog_End(dialog, IDOK);
    } else if (LowWord(wparam) == IDCANCEL) {
        Dialog_End(dialog, IDCANCEL);
    }
}

// The units an edit reaches, one name a line: the current unit alone (single mode), or every
// current or selected unit.
static void ListUnits(Window* dialog, bool single)
{
    std::string names;
    const int32_t current = Editing_GetCurrentUnit();
    for (int32_t i = 0; i < Units_Count(); i++) {
        const UnitRecord* unit = Unit_Get(i);
        // The current unit is listed even when it is not selected; in single mode the selection of
        // other units is ignored.
        if (!unit || !(i == current || (!single && unit->selected))) continue;
        if (!names.empty()) names += "\n";
        names += unit->name;
    }
    Dialog_SetItemText(dialog, EDIT_DLG_UNITS, names.c_str());
}

// Tells whether an edit reaches no more than one unit, which is taken as given in keyboard mode.
// The current unit is counted once even if it is also selected.
static bool OnlyOneUnit()
{
    if (Editing_IsKeyboardMode()) return true;
    int32_t members = 0;
    for (int32_t i = 0; i < Units_Count(); i++) {
        const UnitRecord* unit = Unit_Get(i);
        if (unit && (i == Editing_GetCurrentUnit() || unit->selected)) members++;
    }
    return members <= 1;
}

// ---- DLG_EVENTVOLUME --------------------------------------------------------------------------

struct EventVolumeState {
    int mode;
    int32_t changed;
};

// This table and the kinds below are indexed by the mode, so both must keep the order of the
// EVENT_VOLUME constants.
static const TextPair kEventVolumeTitles[] = {
    {"== Transpose ==", "≪トランスポーズ≫"},
    {"== Pan ==", "≪パン≫"},
    {"== Velocity ==", "≪ベロシティ≫"},
    {"== Volume ==", "≪ボリューム≫"},
};
static const int32_t kEventVolumeKinds[] = {EVENTKIND_KEY, EVENTKIND_PAN, EVENTKIND_VELOCITY, EVENTKIND_VOLUME};

// Reads all fields before editing, so a refusal leaves the song unchanged. An empty value field
// counts as 0.
static bool EventVolume_Accept(Window* dialog, EventVolumeState* state)
{
    int32_t from = 0, to = 0;
    if (!ReadRange(dialog, &from, &to)) {
        ShowError(dialog, "meas");
        return false;
    }
    int64_t value = 0;
    if (!ReadNumber(dialog, EDIT_DLG_VALUE, &value)) {
        ShowError(dialog, "value");
        return false;
    }
    // Shifts beyond a kind's whole span clamp as the span itself does.
    const int64_t span = state->mode == EVENT_VOLUME_TRANSPOSE ? 0xC000 : 256;
    // Transposing counts 256 units for each typed step: 12 becomes 3072. The limit 0xC000 is 192
    // steps, so 200 is clamped to 192 × 256. In the other modes the typed number is used directly
    // and 300 becomes 256. The product is formed in 64 bits, where no value ReadNumber returns can
    // overflow it.
    int64_t amount = state->mode == EVENT_VOLUME_TRANSPOSE ? value * 256 : value;
    if (amount > span) amount = span;
    if (amount < -span) amount = -span;
    state->changed = Edit_AddValue(from, to, kEventVolumeKinds[state->mode], static_cast<int32_t>(amount));
    return true;
}

static intptr_t EventVolumeProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    // Set when the dialog opens and used by later messages. It points to a local of
    // EventVolumeDialog_Open, which stays alive because Dialog_Run returns only when the dialog
    // has ended.
    static EventVolumeState* state = nullptr;
    switch (message) {
    case MSG_INITDIALOG: {
        state = reinterpret_cast<EventVolumeState*>(lparam);
        Window_Center(dialog);
        Language_TranslateDialog(dialog);
        const TextPair& title = kEventVolumeTitles[state->mode];
        Dialog_SetItemText(dialog, EDIT_DLG_TITLE, Language_IsJapanese() ? title.japanese : title.english);
        // With no current unit there is nothing to edit, so the dialog ends as cancelled before
        // its fields are filled.
        if (Editing_GetCurrentUnit() < 0) {
            Dialog_End(dialog, IDCANCEL);
            return 1;
        }
        const bool single = OnlyOneUnit();
        ListUnits(dialog, single);
        Dialog_ShowItem(dialog, EDIT_DLG_ALL, !single);
        Dialog_SetUpDownRange(dialog, EDIT_DLG_VALUE_STEP, -VALUE_STEP_RANGE, VALUE_STEP_RANGE);
        ShowSelection(dialog);
        Dialog_SetItemText(dialog, EDIT_DLG_VALUE, "");
        return 1;
    }
    case MSG_COMMAND:
        if (LowWord(wparam) == EDIT_DLG_ALL) {
            // Takes effect at once, not on Ok, and the list is rebuilt to show it. OkOrCancel then
            // ignores this id, so the dialog stays open.
            Units_SetSelected(1);
            ListUnits(dialog, false);
        }
        OkOrCancel(dialog, wparam, [&] { return EventVolume_Accept(dialog, state); });
        return 1;
    default:
        return 0;
    }
}

bool EventVolumeDialog_Open(Window* owner, int mode)
{
    // The mode indexes the two tables above, so anything outside them is turned away before the
    // dialog opens.
    if (mode < EVENT_VOLUME_TRANSPOSE || mode > EVENT_VOLUME_VOLUME) return false;
    if (!PlayState_CheckNotPlaying(owner)) return false;
    EventVolumeState state = {mode, 0};
    // True only when Ok was accepted and the edit changed something; an Ok that changed no event
    // returns false like Cancel.
    return Dialog_Run(owner, &kEventVolume, EventVolumeProc, reinterpret_cast<intptr_t>(&state)) == IDOK &&
           state.changed > 0;
}

// ---- DLG_SCOPE --------------------------------------------------------------------------------

static intptr_t ScopeProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t)
{
    switch (message) {
    case MSG_INITDIALOG:
        Window_Center(dialog);
        Language_TranslateDialog(dialog);
        ShowSelection(dialog);
        return 1;
    case MSG_COMMAND:
        OkOrCancel(dialog, wparam, [dialog] {
            int32_t start = 0, end = 0;
            if (!ReadRange(dialog, &start, &end)) {
                ShowError(dialog, "meas");
                return false;
            }
            // Start and end are passed on as typed; their order is not checked here.
            Selection_Set(start, end);
            return true;
        });
        return 1;
    default:
        return 0;
    }
}

bool ScopeDialog_Open(Window* owner)
{
    if (!PlayState_CheckNotPlaying(owner)) return false;
    return Dialog_Run(owner, &kScope, ScopeProc, 0) == IDOK;
}

// ---- DLG_COPYMEAS -----------------------------------------------------------------------------

static bool CopyMeas_Accept(Window* dialog, int32_t* changed)
{
    int32_t from = 0, end = 0, dest = 0;
    // An empty range is refused because there would be nothing to copy. An end before the start is
    // allowed, and the length below is taken from the distance between them.
    if (!ReadRange(dialog, &from, &end) ||
        !ReadPosition(dialog, EDIT_DLG_DEST_MEAS, EDIT_DLG_DEST_BEAT, EDIT_DLG_DEST_CLOCK, &dest) || from == end) {
        ShowError(dialog, "meas");
        return false;
    }
    int64_t times = 0;
    const int64_t length = from < end ? end - from : from - end;
    // The copies must end within the song; checked before any is written.
    if (!ReadNumber(dialog, EDIT_DLG_TIMES, &times) || times <= 0 || dest + times * length > Edit_GetClockLimit()) {
        ShowError(dialog, "copy time");
        return false;
    }
    *changed = Edit_CopyMeasures(from, end, dest, static_cast<int32_t>(times));
    return true;
}

static intptr_t CopyMeasProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    // Points to the counter in CopyMeasDialog_Open, set on opening and written when Ok is
    // accepted.
    static int32_t* changed = nullptr;
    switch (message) {
    case MSG_INITDIALOG:
        changed = reinterpret_cast<int32_t*>(lparam);
        Window_Center(dialog);
        Language_TranslateDialog(dialog);
        if (Editing_GetCurrentUnit() < 0) {
            Dialog_End(dialog, IDCANCEL);
            return 1;
        }
        // Only the current unit is listed, whatever else is selected, which is also why the All
        // button stays hidden.
        ListUnits(dialog, true);
        Dialog_ShowItem(dialog, EDIT_DLG_ALL, false);
        ShowSelection(dialog);
        // The destination starts at the beginning of the song and the count at one copy; From and
        // End come from the selection.
        ShowPosition(dialog, EDIT_DLG_DEST_MEAS, EDIT_DLG_DEST_BEAT, EDIT_DLG_DEST_CLOCK, 0);
        SetNumber(dialog, EDIT_DLG_TIMES, 1);
        return 1;
    case MSG_COMMAND:
        OkOrCancel(dialog, wparam, [&] { return CopyMeas_Accept(dialog, changed); });
        return 1;
    default:
        return 0;
    }
}

bool CopyMeasDialog_Open(Window* owner)
{
    if (!PlayState_CheckNotPlaying(owner)) return false;
    int32_t changed = 0;
    // As with the event dialog, an accepted Ok that changed nothing is reported as false.
    return Dialog_Run(owner, &kCopyMeas, CopyMeasProc, reinterpret_cast<intptr_t>(&changed)) == IDOK && changed > 0;
}
