// Exact values typed into a small dialog, and the double click that opens it. Each value keeps the
// limits of its slider (a segment of the envelope those of a drag) and is stored and refreshed as
// the slider stores it, so a sounding note follows.
#include "apps/voice/voice_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "apps/voice/envelope_editor.h"
#include "apps/voice/resources.h"
#include "apps/voice/voice_edit.h"
#include "apps/voice/voice_focus.h"
#include "apps/voice/voice_history.h"
#include "apps/voice/voice_shell.h"
#include "apps/voice/voice_sliders.h"
#include "apps/voice/wave_editor.h"
#include "framework/input.h"
#include "framework/placement.h"
#include "framework/scroll_bar.h"
#include "platform/clock.h"
#include "platform/dialog.h"

constexpr uint32_t DOUBLE_CLICK_MS = 500;
constexpr int DOUBLE_CLICK_SLOP = 4;  // pixels the mouse may wander between the presses

static Voice* Current() { return VoiceEdit_GetVoice(VoiceEdit_GetCurrent()); }

static bool MouseIn(const Rect& r) { return Rect_Contains(r, g_layout.mouse_x, g_layout.mouse_y); }

// Envelope points are asked first, so a point wins over a strip it may lie in. The volume strip
// covers the whole track, while Volume_Mouse takes the knob alone, so a double click beside the
// knob opens the dialog too.
ValueTarget ValueTarget_AtMouse()
{
    const Voice* voice = Current();
    if (!voice) return {VALUE_NONE, 0};
    const int slot = Envelope_PointAt();
    if (slot >= 0) return {VALUE_ENVELOPE, slot};
    if (MouseIn({264, 168, 496, 192})) return {VALUE_RELEASE, 0};
    if (MouseIn({264, 192, 496, 224})) return {VALUE_PAN, 0};
    if (MouseIn({264, 224, 496, 256})) return {VALUE_CORRECT, 0};
    if (MouseIn({232, 32, 264, 160})) return {VALUE_VOLUME, 0};
    const Rect& list = g_layout.harmonic_list;
    if (voice->wave_type == WAVE_OVERTONE && MouseIn(list)) {
        // The scroll offset is added to get from the window to the list: 50 pixels below the
        // list's top with an offset of 24 gives 74 / 24 = row 3, the fourth harmonic.
        const int row = (g_layout.mouse_y - list.top + ScrollBar_GetOffset(WavePanels_GetHarmonicBar())) / 24;
        if (row >= 0 && row < VOICE_WAVE_SLOTS) return {VALUE_HARMONIC, row};
    }
    return {VALUE_NONE, 0};
}

// ---- the fields -----------------------------------------------------------------------------

struct Field {
    std::string name;   // what a refusal names
    std::string label;  // the name with the range
    int low, high;  // in units of the last decimal
    int decimals;   // 0, or 2 for seconds in hundredths
    int value;
};

// Carries the values both ways: Describe fills it, the dialog shows it, and OK writes the typed
// values back into the fields. Only the first count fields are shown and parsed.
struct Request {
    std::string title;
    Field fields[2];
    int count;
};

static std::string Number(int value, int decimals)
{
    char text[32];
    // The sign is printed apart because the whole part of −50 is 0 and would lose it: −50 gives
    // "-0.50", 250 gives "2.50".
    if (decimals == 0) snprintf(text, sizeof(text), "%d", value);
    else snprintf(text, sizeof(text), "%s%d.%02d", value < 0 ? "-" : "", std::abs(value) / 100, std::abs(value) % 100);
    return text;
}

static Field MakeField(const char* english, const char* japanese, int low, int high, int decimals, int value)
{
    char label[160];
    // The limits go through Number like the value itself, so the label shows them as they are
    // typed: 1 to 1000 with two decimals reads "0.01 to 10.00".
    snprintf(label, sizeof(label), VoiceShell_Text("%s, %s to %s", "%s（%s～%s）"), VoiceShell_Text(english, japanese),
             Number(low, decimals).c_str(), Number(high, decimals).c_str());
    return {VoiceShell_Text(english, japanese), label, low, high, decimals, value};
}

// Fills the request from the voice without changing the voice. False for a kind without a dialog
// or an index outside its array; no dialog is opened then.
static bool Describe(ValueTarget target, const Voice& voice, Request* request)
{
    char title[96];
    const char* name = "";
    request->count = 1;
    Field* f = request->fields;
    switch (target.kind) {
    case VALUE_VOLUME:
        name = VoiceShell_Text("Volume", "音量");
        f[0] = MakeField("Volume", "音量", 0, 64, 0, voice.volume);
        break;
    case VALUE_PAN:
        name = VoiceShell_Text("Pan", "パン");
        f[0] = MakeField("Pan (64 centre)", "パン（64 が中央）", 0, 128, 0, voice.pan);
        break;
    case VALUE_RELEASE:
        name = VoiceShell_Text("Release", "リリース");
        // The release is a length in hundredths of a second, from 0.01 to 10.00, and cannot be
        // typed as 0.
        f[0] = MakeField("Seconds", "秒", 1, 1000, 2, voice.env_points[VOICE_RELEASE_SLOT].x);
        break;
    case VALUE_CORRECT: {
        name = VoiceShell_Text("Correct", "補正");
        int semitones = 0, fine = 0;
        Tuning_Split(voice.tuning, &semitones, &fine);
        f[0] = MakeField("Semitones", "半音", -TUNING_SEMITONES_MAX, TUNING_SEMITONES_MAX, 0, semitones);
        f[1] = MakeField("Fine", "微調整", -128, 128, 0, fine);
        request->count = 2;
        break;
    }
    case VALUE_HARMONIC:
        if (target.index < 0 || target.index >= VOICE_WAVE_SLOTS) return false;
        // The index counts from 0, the title from 1: index 0 is "Harmonic 1".
        snprintf(title, sizeof(title), VoiceShell_Text("Harmonic %d", "倍音 %d"), target.index + 1);
        request->title = title;
        f[0] = MakeField("Amplitude", "振幅", -128, 128, 0, voice.wave_points[target.index].y);
        break;
    case VALUE_ENVELOPE: {
        if (target.index < 0 || target.index >= VOICE_ATTACK_SLOTS) return false;
        const Point32 p = voice.env_points[target.index];
        snprintf(title, sizeof(title), VoiceShell_Text("Envelope point %d", "エンベロープの点 %d"), target.index + 1);
        request->title = title;
        // A later point of length 0 would be no point at all.
        f[0] = MakeField("Seconds from the point before", "前の点からの秒", target.index == 0 ? 0 : 1, 200, 2, p.x);
        f[1] = MakeField("Level", "レベル", 0, 128, 0, p.y);
        request->count = 2;
        break;
    }
    default:
        return false;
    }
    // Kinds with a number in their title have set it already; the others take the plain name.
    if (request->title.empty()) request->title = name;
    // The title buffer can be written again here because request->title holds its own copy of the
    // earlier text.
    snprintf(title, sizeof(title), VoiceShell_Text("Voice %c: %s", "ボイス %c：%s"), VoiceEdit_GetCurrent() == 0 ? 'A' : 'B',
             request->title.c_str());
    request->title = title;
    return true;
}

// The field's text as a value, or the reason it is refused.
static bool Parse(const char* text, const Field& field, int* value, std::string* reason)
{
    std::string s(text);
    while (!s.empty() && isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t start = 0;
    while (start < s.size() && isspace(static_cast<unsigned char>(s[start]))) start++;
    s = s.substr(start);
    // from_chars takes a minus sign but no plus, so a leading plus is removed first.
    if (!s.empty() && s[0] == '+') s = s.substr(1);
    double number = 0.0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), number);
    // The end must be the end of the text, or "12abc" would pass as 12. The finite test is needed
    // because from_chars also reads "inf" and "nan".
    if (s.empty() || error != std::errc() || end != s.data() + s.size() || !std::isfinite(number)) {
        *reason = VoiceShell_Text("Type a number.", "数値を入力してください。");
        return false;
    }
    const double scaled = number * (field.decimals == 2 ? 100.0 : 1.0);
    const double rounded = std::nearbyint(scaled);
    // The tolerance lets through the rounding error of binary fractions: 0.29 × 100 comes out a
    // hair under 29 and is taken as 29. A typed 1.234 scales to 123.4, is 0.4 off and is refused.
    if (std::fabs(scaled - rounded) > 1e-6) {
        *reason = field.decimals == 2 ? VoiceShell_Text("Hundredths of a second at most.", "0.01 秒単位で入力してください。")
                                      : VoiceShell_Text("Whole numbers only.", "整数で入力してください。");
        return false;
    }
    // Compared as a double before the cast, since a number such as 1e300 does not fit an int. The
    // limits are in the same scaled units.
    if (rounded < field.low || rounded > field.high) {
        char text_reason[128];
        snprintf(text_reason, sizeof(text_reason), VoiceShell_Text("Out of range: %s to %s.", "範囲外です（%s～%s）。"),
                 Number(field.low, field.decimals).c_str(), Number(field.high, field.decimals).c_str());
        *reason = text_reason;
        return false;
    }
    *value = static_cast<int>(rounded);
    return true;
}

// Runs the dialog on the caller's Request. The pointer is kept in a static between messages, so
// one such dialog can be open at a time.
static intptr_t ValueDialogProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    static Request* request = nullptr;
    static const int kLabels[2] = {VALUE_LABEL_1, VALUE_LABEL_2};
    static const int kEdits[2] = {VALUE_EDIT_1, VALUE_EDIT_2};
    switch (message) {
    case MSG_INITDIALOG:
        // The pointer that ValueField_Run handed to Dialog_Run; the Request stays on that
        // function's stack while the dialog runs.
        request = reinterpret_cast<Request*>(lparam);
        Window_Center(dialog);
        Window_SetTitle(dialog, VoiceShell_Title());
        Dialog_SetItemText(dialog, VALUE_TITLE, request->title.c_str());
        for (int i = 0; i < 2; i++) {
            const bool shown = i < request->count;
            Dialog_ShowItem(dialog, kLabels[i], shown);
            Dialog_ShowItem(dialog, kEdits[i], shown);
            if (!shown) continue;
            const Field& f = request->fields[i];
            Dialog_SetItemText(dialog, kLabels[i], f.label.c_str());
            Dialog_SetItemText(dialog, kEdits[i], Number(f.value, f.decimals).c_str());
        }
        Dialog_SetItemText(dialog, VALUE_REASON, "");
        Dialog_SetItemText(dialog, IDCANCEL, VoiceShell_Text("Cancel", "キャンセル"));
        return 1;
    case MSG_COMMAND:
        // An OK that comes before MSG_INITDIALOG has set the request is ignored.
        if (LowWord(wparam) == IDOK && request) {
            int values[2] = {0, 0};
            for (int i = 0; i < request->count; i++) {
                char text[64] = "";
                Dialog_GetItemText(dialog, kEdits[i], text, sizeof(text));
                std::string reason;
                if (!Parse(text, request->fields[i], &values[i], &reason)) {
                    // The field stays open and says why.
                    if (request->count > 1) reason = request->fields[i].name + ": " + reason;
                    Dialog_SetItemText(dialog, VALUE_REASON, reason.c_str());
                    return 1;
                }
            }
            // Copied only after each shown field has parsed, so a refused second field leaves the
            // first one's old value in the request too.
            for (int i = 0; i < request->count; i++) request->fields[i].value = values[i];
            Dialog_End(dialog, IDOK);
        } else if (LowWord(wparam) == IDCANCEL) {
            Dialog_End(dialog, IDCANCEL);
        }
        return 1;
    default:
        return 0;
    }
}

// Stores the typed values as the slider or the drag stores them.
static void Store(ValueTarget target, Voice* voice, const Request& request)
{
    const int a = request.fields[0].value, b = request.fields[1].value;
    switch (target.kind) {
    case VALUE_VOLUME:
        voice->volume = a;
        // The refresh goes with the part that changed: waves for volume, pan and harmonics,
        // envelopes for release and points, steps for the tuning.
        VoiceEdit_RefreshWaves();
        break;
    case VALUE_PAN:
        voice->pan = a;
        VoiceEdit_RefreshWaves();
        break;
    case VALUE_RELEASE:
        voice->env_points[VOICE_RELEASE_SLOT].x = a;
        VoiceEdit_RefreshEnvelopes();
        break;
    case VALUE_CORRECT:
        // Both fields make one factor: 12 semitones and a fine part of 50 give 2 × 1.005 = 2.01.
        voice->tuning = Tuning_Make(a, b);
        VoiceEdit_RefreshSteps();
        break;
    case VALUE_HARMONIC:
        voice->wave_points[target.index].y = a;
        VoiceEdit_RefreshWaves();
        break;
    case VALUE_ENVELOPE:
        voice->env_points[target.index] = {a, b};
        VoiceEdit_RefreshEnvelopes();
        break;
    default:
        break;
    }
}

// Writes to the voice only after OK. False also when there is no current voice or the target has
// no dialog.
bool ValueField_Run(Window* window, ValueTarget target)
{
    Voice* voice = Current();
    Request request;
    if (!voice || !Describe(target, *voice, &request)) return false;
    if (Dialog_Run(window, &VOICE_VALUE_DIALOG, ValueDialogProc, reinterpret_cast<intptr_t>(&request)) != IDOK) {
        return false;
    }
    // The voice may not have changed under the modal dialog, but look it up again all the same.
    voice = Current();
    if (!voice) return false;
    Store(target, voice, request);
    return true;
}

// ---- the double click -----------------------------------------------------------------------

namespace {
// The press that a second one is measured against.
struct FirstPress {
    bool valid;
    uint32_t time;
    int x, y;
    ValueTarget target;
    int64_t steps;  // the history's serial after the press's own frame
};
}  // namespace

static FirstPress g_first{};
static ValueTarget g_pending{VALUE_NONE, 0};

void ValueField_Reset()
{
    g_first = FirstPress{};
    g_pending = {VALUE_NONE, 0};
}

bool ValueField_SecondPress()
{
    const int mx = g_layout.mouse_x, my = g_layout.mouse_y;
    // Checked on a call without a press too, so a mouse that wanders off and comes back no longer
    // counts. Four pixels and 500 ms still pass; five pixels or 501 ms end it, as does the right
    // button.
    if (g_first.valid && (std::abs(mx - g_first.x) > DOUBLE_CLICK_SLOP || std::abs(my - g_first.y) > DOUBLE_CLICK_SLOP ||
                          Input_RightHeld() || Clock_GetTicks() - g_first.time > DOUBLE_CLICK_MS)) {
        g_first.valid = false;
    }
    if (!g_first.valid || g_focus.drag != 0 || !Input_LeftPressed()) return false;
    // Used up whether or not the targets match, so a third click cannot pair with it. A press on
    // another value goes on to the dispatch, and ValueField_NotePress records it as a new first
    // press.
    g_first.valid = false;
    const ValueTarget target = ValueTarget_AtMouse();
    // Kind and index must both agree: two neighbouring harmonics can lie within the slop but are
    // different values.
    if (!(target == g_first.target)) return false;
    // The first click of a slider may have set it to its grid (one pixel is two or ten steps):
    // that is taken back, and the value is typed from where it was. An envelope point the first
    // click added stays, to be typed into.
    if (target.kind != VALUE_ENVELOPE && VoiceHistory_Serial() == g_first.steps + 1) VoiceHistory_Drop();
    g_pending = target;
    return true;
}

void ValueField_NotePress()
{
    // The second press is still down when this runs; without the pending test it would be recorded
    // as the first press of another double click.
    if (!Input_LeftPressed() || g_pending.kind != VALUE_NONE) return;
    const ValueTarget target = ValueTarget_AtMouse();
    // Taken after the dispatch, so an envelope point that this press added is already found. A
    // press on no value stores an invalid entry and so forgets the one before.
    g_first = {target.kind != VALUE_NONE, Clock_GetTicks(), g_layout.mouse_x, g_layout.mouse_y, target,
               VoiceHistory_Serial()};
}

bool ValueField_Pending() { return g_pending.kind != VALUE_NONE; }

void ValueField_RunPending(Window* window)
{
    if (g_pending.kind == VALUE_NONE) return;
    const ValueTarget target = g_pending;
    // Cleared before the dialog opens, so a call made while it is open returns at once.
    g_pending = {VALUE_NONE, 0};
    g_focus.drag = 0;
    ValueField_Run(window, target);
    // The dialog took the second press's release.
    Input_Reset();
    // Reached after OK and cancel alike, as the result of ValueField_Run is not used.
    VoiceHistory_Settle();
}
