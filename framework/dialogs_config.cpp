/*
 * Edits a SoundConfig in a modal dialog whose control numbers depend on the program.
 * ConfigDialog_Run sets g_layout and g_config and runs ConfigProc, which fills the lists, shows
 * the record and then reacts to the controls. List positions stand for values, so FillFormatLists,
 * ShowFormat, RateItem and TakeFormat must agree on the order of the items. The caller's record is
 * written in one place, at the end of Accept, once the buffer length has passed its check; Cancel
 * and "Default" do not touch it.
 */
#include "framework/dialogs_config.h"

#include <cstdio>

#include "framework/language.h"
#include "framework/placement.h"
#include "platform/dialog.h"
#include "platform/message_box.h"

constexpr float BUFFER_SECONDS_MIN = 0.01f;
constexpr float BUFFER_SECONDS_MAX = 1.0f;
// Used by Accept when the buffer text does not start with a number, so an empty field is stored as
// 0.1 seconds and raises no error box.
constexpr float BUFFER_SECONDS_UNREADABLE = 0.1f;
constexpr int NO_CONTROL = -1;
constexpr int DELAY_TEXT = 1130;  // the delay the buffer gives, beside neither program's controls

namespace {
// Control numbers of one program's dialog; the build lists are NO_CONTROL where it has none.
struct ConfigLayout {
    int channel, bits, rate, device, buffer, default_button;
    int build_channel, build_bits, build_rate;
};
}  // namespace

// The values are positional and follow ConfigLayout's fields. One number can mean different
// controls in the two dialogs: 1114 is the buffer field here and the channel list in kOtherLayout,
// so code must go through g_layout and not use a number directly.
static const ConfigLayout kArrangeLayout = {1110, 1111, 1112, 1116, 1114, 1129, 1103, 1104, 1105};
static const ConfigLayout kOtherLayout = {1114, 1115, 1116, 1120, 1118, 1122, NO_CONTROL, NO_CONTROL, NO_CONTROL};

static const ControlTemplate kArrangeControls[] = {
    {CONTROL_STATIC, 1098, "== Config ==", 8, 6, 200, 10, CONTROL_CENTER},
    {CONTROL_GROUP, 1106, "Operation Sound", 6, 20, 204, 106, 0},
    {CONTROL_STATIC, 1107, "Channel", 14, 34, 80, 10, 0},
    {CONTROL_DROPLIST, 1110, "", 100, 32, 100, 60, 0},
    {CONTROL_STATIC, 1108, "Bit/Sample", 14, 50, 80, 10, 0},
    {CONTROL_DROPLIST, 1111, "", 100, 48, 100, 60, 0},
    {CONTROL_STATIC, 1109, "Sample/Second", 14, 66, 80, 10, 0},
    {CONTROL_DROPLIST, 1112, "", 100, 64, 100, 60, 0},
    {CONTROL_STATIC, 1117, "Device", 14, 82, 80, 10, 0},
    {CONTROL_DROPLIST, 1116, "", 100, 80, 100, 60, 0},
    {CONTROL_STATIC, 1113, "Buffer", 14, 98, 80, 10, 0},
    {CONTROL_EDIT, 1114, "", 100, 96, 60, 12, 0},
    {CONTROL_STATIC, 1115, "sec", 164, 98, 36, 10, 0},
    {CONTROL_STATIC, DELAY_TEXT, "", 100, 112, 104, 10, 0},
    {CONTROL_GROUP, 1099, "Build Quality", 6, 132, 204, 62, 0},
    {CONTROL_STATIC, 1100, "Channel", 14, 146, 80, 10, 0},
    {CONTROL_DROPLIST, 1103, "", 100, 144, 100, 60, 0},
    {CONTROL_STATIC, 1101, "Bit/Sample", 14, 162, 80, 10, 0},
    {CONTROL_DROPLIST, 1104, "", 100, 160, 100, 60, 0},
    {CONTROL_STATIC, 1102, "Sample/Second", 14, 178, 80, 10, 0},
    {CONTROL_DROPLIST, 1105, "", 100, 176, 100, 60, 0},
    {CONTROL_BUTTON, 1129, "Default", 6, 202, 56, 15, 0},
    {CONTROL_BUTTON, IDOK, "Ok", 94, 202, 56, 15, CONTROL_DEFAULT},
    {CONTROL_BUTTON, IDCANCEL, "Cancel", 154, 202, 56, 15, 0},
};
static const ControlTemplate kOtherControls[] = {
    {CONTROL_STATIC, 1102, "== Config ==", 8, 6, 200, 10, CONTROL_CENTER},
    {CONTROL_GROUP, 1110, "Operation Sound", 6, 20, 204, 106, 0},
    {CONTROL_STATIC, 1111, "Channel", 14, 34, 80, 10, 0},
    {CONTROL_DROPLIST, 1114, "", 100, 32, 100, 60, 0},
    {CONTROL_STATIC, 1112, "Bit/Sample", 14, 50, 80, 10, 0},
    {CONTROL_DROPLIST, 1115, "", 100, 48, 100, 60, 0},
    {CONTROL_STATIC, 1113, "Sample/Second", 14, 66, 80, 10, 0},
    {CONTROL_DROPLIST, 1116, "", 100, 64, 100, 60, 0},
    {CONTROL_STATIC, 1121, "Device", 14, 82, 80, 10, 0},
    {CONTROL_DROPLIST, 1120, "", 100, 80, 100, 60, 0},
    {CONTROL_STATIC, 1117, "Buffer", 14, 98, 80, 10, 0},
    {CONTROL_EDIT, 1118, "", 100, 96, 60, 12, 0},
    {CONTROL_STATIC, 1119, "sec", 164, 98, 36, 10, 0},
    {CONTROL_STATIC, DELAY_TEXT, "", 100, 112, 104, 10, 0},
    {CONTROL_BUTTON, 1122, "Default", 6, 134, 56, 15, 0},
    {CONTROL_BUTTON, IDOK, "Ok", 94, 134, 56, 15, CONTROL_DEFAULT},
    {CONTROL_BUTTON, IDCANCEL, "Cancel", 154, 134, 56, 15, 0},
};
static const DialogTemplate kArrangeConfig = {"DLG_CONFIG", "Config", 216, 224, kArrangeControls,
                                              sizeof(kArrangeControls) / sizeof(kArrangeControls[0])};
static const DialogTemplate kOtherConfig = {"DLG_CONFIG", "Config", 216, 156, kOtherControls,
                                            sizeof(kOtherControls) / sizeof(kOtherControls[0])};

// Both pointers are set only while ConfigDialog_Run is running the dialog; the handlers use them
// without a null check.
static const ConfigLayout* g_layout = nullptr;
static SoundConfig* g_config = nullptr;

// The order added here is the meaning of each position: channel 0 is mono and 1 stereo, bits 0 is
// 8 and 1 is 16, and rates rise from 11025. A new item needs the same change in ShowFormat,
// RateItem and TakeFormat.
static void FillFormatLists(Window* dialog, int channel, int bits, int rate)
{
    if (Language_IsJapanese()) {
        Dialog_ListAdd(dialog, channel, "モノラル", 0);
        Dialog_ListAdd(dialog, channel, "ステレオ", 0);
    } else {
        Dialog_ListAdd(dialog, channel, "mono", 0);
        Dialog_ListAdd(dialog, channel, "stereo", 0);
    }
    Dialog_ListAdd(dialog, bits, "8bit", 0);
    Dialog_ListAdd(dialog, bits, "16bit", 0);
    Dialog_ListAdd(dialog, rate, "11025Hz", 0);
    Dialog_ListAdd(dialog, rate, "22050Hz", 0);
    Dialog_ListAdd(dialog, rate, "44100Hz", 0);
}

// The reverse of kRates in TakeFormat. A rate that is not in the list, such as 48000, selects item
// 0, "11025Hz".
static int RateItem(int32_t rate)
{
    switch (rate) {
    case 22050: return 1;
    case 44100: return 2;
    default: return 0;
    }
}

// Values outside the lists still select something: any channel count but 2 shows as mono, and any
// bit count but 8 as 16bit.
static void ShowFormat(Window* dialog, int channel, int bits, int rate, int32_t channels, int32_t bit_count,
                       int32_t sample_rate)
{
    Dialog_ListSetSelection(dialog, channel, channels == 2 ? 1 : 0);
    Dialog_ListSetSelection(dialog, bits, bit_count == 8 ? 0 : 1);
    Dialog_ListSetSelection(dialog, rate, RateItem(sample_rate));
}

// Changes only the controls, so it serves both the caller's record at the start and the defaults
// on "Default".
static void ShowRecord(Window* dialog, const SoundConfig& config)
{
    const ConfigLayout& l = *g_layout;
    Dialog_ListSetSelection(dialog, l.device, config.device ? 1 : 0);
    ShowFormat(dialog, l.channel, l.bits, l.rate, config.operation_channels, config.operation_bits,
               config.operation_rate);
    // One build field stands for all three: a layout has either every build list or none.
    if (l.build_channel != NO_CONTROL) {
        ShowFormat(dialog, l.build_channel, l.build_bits, l.build_rate, config.build_channels, config.build_bits,
                   config.build_rate);
    }
    char text[32];
    // The text keeps two decimals, and Accept reads the text back: a stored 0.256 shows as "0.26",
    // and "Ok" then stores 0.26.
    snprintf(text, sizeof(text), "%0.2f", static_cast<double>(config.buffer_seconds));
    Dialog_SetItemText(dialog, l.buffer, text);
}

// The buffer is the whole output buffer, so its length is the delay a key waits at most before
// the device has its sound: shown in milliseconds as the text is typed, nothing for text that is
// no buffer length.
static void ShowDelay(Window* dialog)
{
    char text[64];
    Dialog_GetItemText(dialog, g_layout->buffer, text, sizeof(text));
    float seconds = 0.0f;
    // Written as a negated range so that "nan", which sscanf accepts and which fails every
    // comparison, is refused as well. Only the start of the text has to be a number: "0.05x" reads
    // as 0.05.
    if (sscanf(text, "%f", &seconds) != 1 || !(seconds >= BUFFER_SECONDS_MIN && seconds <= BUFFER_SECONDS_MAX)) {
        Dialog_SetItemText(dialog, DELAY_TEXT, "");
        return;
    }
    // The buffer can be reused because the number has already been read from it. Adding 0.5 before
    // the cast rounds to the nearest millisecond: 0.0256 gives 25.6, then 26.1, and shows as 26.
    snprintf(text, sizeof(text), Language_IsJapanese() ? "遅延 %d ms" : "delay %d ms",
             static_cast<int>(seconds * 1000.0f + 0.5f));
    Dialog_SetItemText(dialog, DELAY_TEXT, text);
}

// A list without a selection leaves its field 0.
static void TakeFormat(const Window* dialog, int channel, int bits, int rate, int32_t* channels, int32_t* bit_count,
                       int32_t* sample_rate)
{
    // In the order of the rate list, so the selected position is the index: item 1 gives 22050.
    static const int32_t kRates[] = {11025, 22050, 44100};
    int item = Dialog_ListGetSelection(dialog, channel);
    if (item >= 0) *channels = item == 1 ? 2 : 1;
    item = Dialog_ListGetSelection(dialog, bits);
    if (item >= 0) *bit_count = item == 1 ? 16 : 8;
    item = Dialog_ListGetSelection(dialog, rate);
    if (item >= 0 && item < 3) *sample_rate = kRates[item];
}

// Gathers the controls into a fresh record and copies it over the caller's only when all of it is
// usable. A bad buffer length returns without Dialog_End, so the dialog stays open with what the
// user entered.
static void Accept(Window* dialog)
{
    const ConfigLayout& l = *g_layout;
    SoundConfig config{};
    int item = Dialog_ListGetSelection(dialog, l.device);
    if (item >= 0) config.device = item;
    TakeFormat(dialog, l.channel, l.bits, l.rate, &config.operation_channels, &config.operation_bits,
               &config.operation_rate);
    if (l.build_channel != NO_CONTROL) {
        TakeFormat(dialog, l.build_channel, l.build_bits, l.build_rate, &config.build_channels, &config.build_bits,
                   &config.build_rate);
    } else {
        // Without build lists the build format is fixed at mono, 8 bits and 11025 Hz, whatever the
        // caller's record held before.
        config.build_channels = 1;
        config.build_bits = 8;
        config.build_rate = 11025;
    }
    char text[64];
    Dialog_GetItemText(dialog, l.buffer, text, sizeof(text));
    float seconds = 0.0f;
    if (sscanf(text, "%f", &seconds) != 1) seconds = BUFFER_SECONDS_UNREADABLE;
    // Compared as the float it is stored as, so that "0.01" and "1.00" themselves pass.
    if (!(seconds >= BUFFER_SECONDS_MIN && seconds <= BUFFER_SECONDS_MAX)) {
        MessageBox_Show(dialog, "Sound Buffer :\r\nmin 0.01sec / max 1.00sec", "error", MESSAGEBOX_OK);
        return;
    }
    config.buffer_seconds = seconds;
    *g_config = config;
    Dialog_End(dialog, IDOK);
}

static intptr_t ConfigProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t)
{
    switch (message) {
    case MSG_INITDIALOG: {
        const ConfigLayout& l = *g_layout;
        Window_Center(dialog);
        Language_TranslateDialog(dialog);
        // The two back ends as this platform has them, in the record's order (0, 1).
        Dialog_ListAdd(dialog, l.device, Language_IsJapanese() ? "SDL バッファ列" : "SDL buffer queue", 0);
        Dialog_ListAdd(dialog, l.device, Language_IsJapanese() ? "SDL リングバッファ" : "SDL ring buffer", 0);
        // The lists must have their items before ShowRecord selects by position.
        FillFormatLists(dialog, l.channel, l.bits, l.rate);
        if (l.build_channel != NO_CONTROL) FillFormatLists(dialog, l.build_channel, l.build_bits, l.build_rate);
        ShowRecord(dialog, *g_config);
        // Needs the buffer text that ShowRecord has just set.
        ShowDelay(dialog);
        return 1;
    }
    case MSG_COMMAND: {
        int id = static_cast<int>(LowWord(wparam));
        if (id == g_layout->buffer && HighWord(wparam) == NOTIFY_CHANGED) {
            ShowDelay(dialog);
        } else if (id == g_layout->default_button) {
            // The defaults are only shown; they reach the caller's record if the user then presses
            // "Ok", and Cancel still drops them.
            SoundConfig defaults;
            SoundConfig_SetDefault(&defaults);
            ShowRecord(dialog, defaults);
        } else if (id == IDOK) {
            Accept(dialog);
        } else if (id == IDCANCEL) {
            Dialog_End(dialog, IDCANCEL);
        }
        return 1;
    }
    default:
        return 0;
    }
}

int ConfigDialog_Run(Window* owner, SoundConfig* config, int program)
{
    if (!config) return 0;
    // Every program but the composer shares the other layout. The template below is picked by the
    // same test, and the two must stay paired or the numbers in g_layout would not match the
    // controls on screen.
    g_layout = program == DIALOG_ARRANGE ? &kArrangeLayout : &kOtherLayout;
    g_config = config;
    intptr_t result = Dialog_Run(owner, program == DIALOG_ARRANGE ? &kArrangeConfig : &kOtherConfig, ConfigProc, 0);
    g_layout = nullptr;
    g_config = nullptr;
    return result == IDOK ? 1 : 0;
}
