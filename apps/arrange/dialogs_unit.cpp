/*
 * Edits one unit's settings in a dialog built from one of three templates, picked by the unit's
 * material. UnitDialog_Run puts the slot in g_index, and UnitProc looks the unit up from it on
 * each message: ShowUnit fills the fields at the start, StepKey changes only the key field, and
 * Accept checks and stores the values on Ok. The unit record therefore stays as it was until Ok
 * passes the checks. UnitDialog_Edit wraps this with the refusal while playing and with the
 * updates that depend on the new values.
 */
#include "apps/arrange/dialogs_unit.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "apps/arrange/dialog_fields.h"
#include "apps/arrange/panels.h"
#include "apps/arrange/play_state.h"
#include "apps/arrange/project.h"
#include "apps/arrange/session.h"
#include "engine/audio/audio_out.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/unit.h"
#include "engine/song/unit_name.h"
#include "framework/language.h"
#include "framework/placement.h"
#include "platform/dialog.h"

// Limits what can be typed, in characters; Unit_SetName gets the whole text, and the stored name
// is limited in bytes instead.
constexpr int UNIT_NAME_CHARACTERS = 16;
// Key 60 in the dialog is 60 * 256 = 15360 in the unit.
constexpr int32_t KEY_UNIT = 256;  // a semitone in key values

// The controls the code reads or writes. Labels carry bare numbers in the tables below, so a new
// id must differ from those as well.
enum : int {
    ID_LOOP = 1001,
    ID_SMOOTH = 1007,
    ID_NAME = 1013,
    ID_STATUS = 1022,
    ID_EVENT_NUM = 1034,
    ID_CORRECT = 1071,
    ID_BASIC_KEY = 1073,
    ID_GROUP = 1119,
    ID_BEAT_FIT = 1127,
    ID_KEY_UP = 1131,
    ID_KEY_DOWN = 1133,
};

// The fields every unit dialog has; the PCM and noise dialogs add the three play flags.
#define UNIT_FIELDS                                                                         \
    {CONTROL_STATIC, 1059, "== Unit Config ==", 8, 6, 184, 10, CONTROL_CENTER},             \
    {CONTROL_STATIC, 1038, "Name", 12, 24, 60, 10, 0},                                      \
    {CONTROL_EDIT, ID_NAME, "", 76, 22, 112, 12, 0},                                        \
    {CONTROL_STATIC, 1060, "Status", 12, 40, 60, 10, 0},                                    \
    {CONTROL_EDIT, ID_STATUS, "", 76, 38, 112, 12, CONTROL_READONLY},                       \
    {CONTROL_STATIC, 1063, "Event Num", 12, 56, 60, 10, 0},                                 \
    {CONTROL_EDIT, ID_EVENT_NUM, "", 76, 54, 50, 12, CONTROL_READONLY | CONTROL_RIGHT},     \
    {CONTROL_STATIC, 1077, "Basic Key", 12, 72, 60, 10, 0},                                 \
    {CONTROL_EDIT, ID_BASIC_KEY, "", 76, 70, 30, 12, CONTROL_NUMBER},                       \
    {CONTROL_BUTTON, ID_KEY_UP, "+", 110, 70, 16, 12, 0},                                   \
    {CONTROL_BUTTON, ID_KEY_DOWN, "-", 128, 70, 16, 12, 0},                                 \
    {CONTROL_STATIC, 1090, "Group", 12, 88, 60, 10, 0},                                     \
    {CONTROL_EDIT, ID_GROUP, "", 76, 86, 30, 12, CONTROL_NUMBER},                           \
    {CONTROL_STATIC, 1078, "Correct", 12, 104, 60, 10, 0},                                  \
    {CONTROL_EDIT, ID_CORRECT, "", 76, 102, 50, 12, CONTROL_DECIMAL}

// The row of play flags at y 122 moves the buttons down to 142, which is why the dialogs using
// this table are 18 units taller than the voice dialog.
static const ControlTemplate kSampledControls[] = {
    UNIT_FIELDS,
    {CONTROL_CHECK, ID_LOOP, "Loop", 12, 122, 50, 10, 0},
    {CONTROL_CHECK, ID_SMOOTH, "Smooth", 66, 122, 60, 10, 0},
    {CONTROL_CHECK, ID_BEAT_FIT, "Beat Fit", 130, 122, 60, 10, 0},
    {CONTROL_BUTTON, IDOK, "Ok", 84, 142, 52, 15, CONTROL_DEFAULT},
    {CONTROL_BUTTON, IDCANCEL, "Cancel", 140, 142, 52, 15, 0},
};
static const ControlTemplate kVoiceControls[] = {
    UNIT_FIELDS,
    {CONTROL_BUTTON, IDOK, "Ok", 84, 124, 52, 15, CONTROL_DEFAULT},
    {CONTROL_BUTTON, IDCANCEL, "Cancel", 140, 124, 52, 15, 0},
};
#undef UNIT_FIELDS

static const DialogTemplate kPcmDialog = {"DLG_UNIT_PCM", "Unit", 200, 164, kSampledControls,
                                          static_cast<int>(std::size(kSampledControls))};
static const DialogTemplate kNoiseDialog = {"DLG_UNIT_DVN", "Unit", 200, 164, kSampledControls,
                                            static_cast<int>(std::size(kSampledControls))};
static const DialogTemplate kVoiceDialog = {"DLG_UNIT_DVV", "Unit", 200, 146, kVoiceControls,
                                            static_cast<int>(std::size(kVoiceControls))};

// Slot of the unit being edited, -1 while no dialog runs. It is the only link between
// UnitDialog_Run and UnitProc, so only one unit dialog can run at a time.
static int32_t g_index = -1;

// Must agree with the template choice in UnitDialog_Run: the voice dialog has no Loop, Smooth or
// Beat Fit controls, so those ids may be used only when this is true.
static bool HasPlayFlags(const UnitRecord* unit) { return unit->material_kind != MATERIAL_VOICE; }

// Adds up the unit's event lists, one per event kind, by walking each from its head.
static int32_t CountEvents(const UnitRecord* unit)
{
    int32_t count = 0;
    for (const EventList& list : unit->lists) count += EventList_Count(list.head);
    return count;
}

// Describes the material by its kind. A voice unit shows its voice count, even 0; noise and PCM
// units show data of voice 0 and leave the field empty when there is none. A noise length of 22050
// at 44100 per second reads "0.50 sec".
static void ShowStatus(Window* dialog, const UnitRecord* unit)
{
    char text[128] = "";
    const VoiceMaterial& m = unit->material;
    if (unit->material_kind == MATERIAL_VOICE) {
        snprintf(text, sizeof(text), "dvvoice [%d]", static_cast<int>(m.voice_count));
    } else if (m.voice_count > 0 && unit->material_kind == MATERIAL_NOISE) {
        snprintf(text, sizeof(text), "%0.2f sec", m.voices[0].noise.length_44k / 44100.0);
    } else if (m.voice_count > 0) {
        const PcmData& pcm = m.voices[0].pcm;
        snprintf(text, sizeof(text), "%s %dbit %dHz %dsample", pcm.channels == 2 ? "Stereo" : "Mono",
                 static_cast<int>(pcm.bits), static_cast<int>(pcm.sample_rate), static_cast<int>(pcm.body_samples));
    }
    Dialog_SetItemText(dialog, ID_STATUS, text);
}

static void ShowUnit(Window* dialog, const UnitRecord* unit)
{
    Dialog_LimitText(dialog, ID_NAME, UNIT_NAME_CHARACTERS);
    char name[UNIT_NAME_SIZE] = "";
    // The precision stops the read after UNIT_NAME_MAX bytes, so the stored name needs no
    // terminator within them.
    snprintf(name, sizeof(name), "%.*s", static_cast<int>(UNIT_NAME_MAX), unit->name);
    Dialog_SetItemText(dialog, ID_NAME, name);
    ShowStatus(dialog, unit);
    DialogField_SetInt(dialog, ID_EVENT_NUM, CountEvents(unit));
    DialogField_SetInt(dialog, ID_GROUP, unit->group);
    DialogField_ShowFloat(dialog, ID_CORRECT, "%0.3f", unit->correct);
    // Whole semitones only: the division drops a fraction, so 15400 shows as 60.
    DialogField_SetInt(dialog, ID_BASIC_KEY, unit->material.basic_key / KEY_UNIT);
    if (HasPlayFlags(unit) && unit->material.voice_count > 0) {
        // Voice 0 stands for the whole unit here, as Accept writes the same three flags to every
        // voice.
        const int32_t flags = unit->material.voices[0].play_flags;
        Dialog_SetCheck(dialog, ID_LOOP, flags & PLAY_LOOP);
        Dialog_SetCheck(dialog, ID_SMOOTH, flags & PLAY_SMOOTH);
        Dialog_SetCheck(dialog, ID_BEAT_FIT, flags & PLAY_BEAT_FIT);
    }
}

// Moves the key in the field, not in the unit. A step that would leave the range is ignored rather
// than cut short: 100 + 12 = 112 is above 108, so the field keeps 100.
static void StepKey(Window* dialog, int32_t delta)
{
    int32_t key = DialogField_GetInt(dialog, ID_BASIC_KEY, 0) + delta;
    if (key >= UNIT_KEY_MIN && key <= UNIT_KEY_MAX) DialogField_SetInt(dialog, ID_BASIC_KEY, key);
}

// Returns false, with the dialog left open, when group or correct is refused. Both checks come
// before the first write to the unit, so a refused Ok changes none of its settings; keep any new
// check above that point.
static bool Accept(Window* dialog, UnitRecord* unit)
{
    int32_t group = 0;
    if (!DialogField_GetGroup(dialog, ID_GROUP, &group)) return false;
    float correct = UNIT_CORRECT_UNREADABLE;
    // HasPlayFlags comes first so that the check box is not asked for in the voice dialog, which
    // lacks it.
    const bool beat_fit = HasPlayFlags(unit) && Dialog_GetCheck(dialog, ID_BEAT_FIT);
    bool finite = DialogField_GetFloat(dialog, ID_CORRECT, UNIT_CORRECT_UNREADABLE, &correct);
    // Sign and size are corrected silently: -2 becomes 2 and 300 becomes 256. fmin also turns nan
    // into 256, so the refusal below must rest on `finite` and not on this value.
    correct = std::fmin(std::fabs(correct), UNIT_CORRECT_MAX);
    // A beat-fitted tone lasts `correct` beats: 0 would divide its step by zero.
    if (!finite || (beat_fit && correct == 0.0f)) {
        Message_Show(dialog, "correct", "error");
        return false;
    }
    unit->group = group;
    int32_t key = DialogField_GetInt(dialog, ID_BASIC_KEY, 0);
    // Unlike StepKey, a typed key out of range is moved to the nearest bound: 10 is stored as 21
    // and 120 as 108.
    key = key < UNIT_KEY_MIN ? UNIT_KEY_MIN : key > UNIT_KEY_MAX ? UNIT_KEY_MAX : key;
    VoiceMaterial& m = unit->material;
    m.basic_key = key * KEY_UNIT;
    if (HasPlayFlags(unit)) {
        for (int32_t i = 0; i < m.voice_count; i++) {
            Voice& voice = m.voices[i];
            // Clears just the three flags the dialog shows, so other bits in play_flags survive,
            // then sets the ticked ones again.
            voice.play_flags &= ~(PLAY_LOOP | PLAY_SMOOTH | PLAY_BEAT_FIT);
            if (Dialog_GetCheck(dialog, ID_LOOP)) voice.play_flags |= PLAY_LOOP;
            if (Dialog_GetCheck(dialog, ID_SMOOTH)) voice.play_flags |= PLAY_SMOOTH;
            if (beat_fit) voice.play_flags |= PLAY_BEAT_FIT;
            // The voices of a voice unit keep their own keys.
            voice.basic_key = m.basic_key;
        }
    }
    unit->correct = correct;
    // Room for four bytes per character and the terminator, 65 bytes in all, so the full typed
    // text reaches Unit_SetName.
    char name[UNIT_NAME_CHARACTERS * 4 + 1] = "";
    Dialog_GetItemText(dialog, ID_NAME, name, sizeof(name));
    Unit_SetName(unit, name);
    return true;
}

// Returns 1 for the messages it handles and 0 for the rest. Without a unit the dialog closes at
// once as cancelled; on Ok the null check keeps Accept from running, while Cancel works
// regardless.
static intptr_t UnitProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t)
{
    UnitRecord* unit = Unit_Get(g_index);
    switch (message) {
    case MSG_INITDIALOG:
        if (!unit) {
            Dialog_End(dialog, IDCANCEL);
            return 1;
        }
        Window_Center(dialog);
        Language_TranslateDialog(dialog);
        ShowUnit(dialog, unit);
        return 1;
    case MSG_COMMAND:
        switch (LowWord(wparam)) {
        case ID_KEY_UP: StepKey(dialog, UNIT_KEY_STEP); break;
        case ID_KEY_DOWN: StepKey(dialog, -UNIT_KEY_STEP); break;
        case IDOK:
            // When Accept refuses, the dialog stays open with the typed text, so the user can
            // correct it.
            if (unit && Accept(dialog, unit)) Dialog_End(dialog, IDOK);
            break;
        case IDCANCEL: Dialog_End(dialog, IDCANCEL); break;
        default: break;
        }
        return 1;
    default:
        return 0;
    }
}

bool UnitDialog_Run(Window* owner, int32_t index)
{
    const UnitRecord* unit = Unit_Get(index);
    if (!unit || !unit->in_use) return false;
    const DialogTemplate* dialog = unit->material_kind == MATERIAL_VOICE   ? &kVoiceDialog
                                   : unit->material_kind == MATERIAL_NOISE ? &kNoiseDialog
                                                                           : &kPcmDialog;
    // Must be set before Dialog_Run, because UnitProc already needs it for the first message. It
    // is reset once the dialog has closed.
    g_index = index;
    bool accepted = Dialog_Run(owner, dialog, UnitProc, 0) == IDOK;
    g_index = -1;
    return accepted;
}

bool UnitDialog_Edit(int32_t index)
{
    Window* window = Session_GetWindow();
    if (!PlayState_CheckNotPlaying(window)) return false;
    // Cancel still returns true: the result tells that the command was not refused for playing,
    // not that something changed.
    if (!UnitDialog_Run(window, index)) return true;
    UnitNames_Render(index);
    int32_t rate = 0;
    // The steps are computed for the output's sample rate, so they are left alone when no format
    // can be had.
    if (AudioOut_GetFormat(nullptr, &rate, nullptr, nullptr)) Unit_UpdateSteps(Unit_Get(index), rate);
    Project_SetModified(true);
    return true;
}
