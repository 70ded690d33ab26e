// The voice editor's start-up and shut-down, its window procedure and its menu commands; the
// editor form of unit 0 and the tone refreshes that keep the sounding notes in step with it.
#include "apps/voice/voice_editor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/voice/keyboard_panel.h"
#include "apps/voice/resources.h"
#include "apps/voice/voice_guard.h"
#include "apps/voice/voice_history.h"
#include "apps/voice/voice_local.h"
#include "apps/voice/voice_midi.h"
#include "apps/voice/voice_values.h"
#include "engine/audio/audio_out.h"
#include "engine/audio/op_sound.h"
#include "engine/materials/key_ratio.h"
#include "engine/sampler/tone_build.h"
#include "framework/app_info.h"
#include "framework/dialogs_about.h"
#include "framework/dialogs_config.h"
#include "framework/font.h"
#include "framework/input.h"
#include "framework/language.h"
#include "framework/midi_setting.h"
#include "framework/placement.h"
#include "framework/app_shell.h"
#include "framework/autosave.h"
#include "framework/surface.h"
#include "framework/text_tables.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/midi.h"
#include "platform/window.h"

constexpr uint32_t SPLASH_MS = 500;
constexpr int32_t VOICE_DEFAULT_BASIC_KEY = 0x2D00;
constexpr int32_t VOICE_ENVELOPE_RATE = 100;
constexpr int32_t NOTE_MIN = 21, NOTE_MAX = 108;
constexpr int32_t VOICE_EVENT_POOL = 0;  // the editor keeps no events

VoiceGlobals g_voice;

Window* Voice_GetWindow() { return g_voice.window; }
Menu* Voice_GetMenu() { return g_voice.shell.menu; }
const char* Voice_Title() { return Language_GetTitle(); }
const char* VoiceEdit_GetPath() { return g_voice.voice_path; }

void Title_SetFile(const char* path)
{
    g_voice.shell.window = g_voice.window;
    AppShell_SetTitleFile(&g_voice.shell, path);
    VoiceGuard_UpdateTitle();
}

// ---- the editor form ------------------------------------------------------------------------

UnitRecord* VoiceEdit_GetUnit() { return g_voice.units_ready ? Unit_Get(0) : nullptr; }

Voice* VoiceEdit_GetVoice(int32_t index)
{
    UnitRecord* unit = VoiceEdit_GetUnit();
    if (!unit || index < 0 || index >= unit->material.voice_count) return nullptr;
    return &unit->material.voices[index];
}

static void ClearWave(Voice* voice)
{
    for (int32_t i = 0; i < VOICE_WAVE_SLOTS; i++) voice->wave_points[i] = {0, 0};
    voice->wave_resolution = VOICE_EDIT_RESOLUTION;
}

void VoiceEdit_SetCoordDefault(Voice* voice, int32_t index)
{
    ClearWave(voice);
    voice->wave_type = WAVE_COORD;
    if (index == 0) {
        voice->wave_points[1] = {50, 64};
        voice->wave_points[2] = {150, -64};
        voice->wave_point_count = 3;
    } else {
        voice->wave_point_count = 1;
    }
}

void VoiceEdit_SetOvertoneDefault(Voice* voice, int32_t index)
{
    ClearWave(voice);
    voice->wave_type = WAVE_OVERTONE;
    for (int32_t i = 0; i < VOICE_WAVE_SLOTS; i++) voice->wave_points[i] = {i + 1, 0};
    if (index == 0) voice->wave_points[0].y = 128;
    voice->wave_point_count = VOICE_WAVE_SLOTS;
}

void VoiceEdit_SetDefault(Voice* voice, int32_t index)
{
    voice->basic_key = VOICE_DEFAULT_BASIC_KEY;
    if (index == 0) voice->volume = 64;
    voice->pan = 64;
    voice->tuning = 1.0f;
    voice->play_flags = PLAY_LOOP | PLAY_SMOOTH;
    voice->content_flags = HAS_WAVE | HAS_ENVELOPE;
    VoiceEdit_SetCoordDefault(voice, index);
    voice->env_rate = VOICE_ENVELOPE_RATE;
    voice->env_attack_count = VOICE_ATTACK_SLOTS;
    voice->env_sustain_count = 0;
    voice->env_release_count = 1;
    for (int32_t i = 0; i < VOICE_ENVELOPE_SLOTS; i++) voice->env_points[i] = {0, 0};
    voice->env_points[0] = {0, 128};
    voice->env_points[VOICE_RELEASE_SLOT] = {1, 0};
}

void VoiceEdit_SetCurrent(int32_t index) { g_voice.current_voice = index < 0 ? 0 : index > 1 ? 1 : index; }
void VoiceEdit_ToggleCurrent() { g_voice.current_voice = g_voice.current_voice ? 0 : 1; }
int32_t VoiceEdit_GetCurrent() { return g_voice.current_voice; }

// The unit table and unit 0 in the editor form: storage that later edits, loads and copies fill
// in place and never reallocate, so a sounding note never reads freed memory.
static bool VoiceEdit_Create()
{
    if (!Units_Create(2, VOICE_EVENT_POOL)) {
        MessageBox_Show(nullptr, "initialize unit", "error", MESSAGEBOX_OK);
        return false;
    }
    if (!Unit_AddEmpty(MATERIAL_VOICE, 0)) {
        MessageBox_Show(nullptr, "add unit", "error", MESSAGEBOX_OK);
        Units_Release();
        return false;
    }
    UnitRecord* unit = Unit_Get(0);
    unit->material.basic_key = VOICE_UNIT_KEY;
    unit->correct = 1.0f;
    bool ok = Unit_SetVoiceCount(unit, 2);
    for (int32_t v = 0; ok && v < 2; v++) {
        Voice& voice = unit->material.voices[v];
        Tone& tone = unit->material.tones[v];
        voice.wave_point_count = VOICE_WAVE_SLOTS;
        voice.env_attack_count = VOICE_ATTACK_SLOTS;
        voice.env_sustain_count = 0;
        voice.env_release_count = 1;
        ok = Voice_AllocatePoints(&voice, VOICE_WAVE_SLOTS, VOICE_ENVELOPE_SLOTS);
        tone.env_points.reset(new (std::nothrow) Point32[VOICE_ENVELOPE_SLOTS]());
        tone.env_capacity = tone.env_points ? VOICE_ENVELOPE_SLOTS : 0;
        ok = ok && tone.env_points;
        if (ok) VoiceEdit_SetDefault(&voice, v);
    }
    if (!ok) {
        Units_Release();
        MessageBox_Show(nullptr, "initialize voice", "error", MESSAGEBOX_OK);
        return false;
    }
    g_voice.units_ready = true;
    return true;
}

// ---- tone refreshes -------------------------------------------------------------------------

// The feeder thread reads these tones while notes sound: the operation sounds rebuild them under
// the audio lock, and the sounding notes follow.
static void Refresh(int32_t parts)
{
    if (UnitRecord* unit = VoiceEdit_GetUnit()) VoiceMute_Refresh(unit, parts);
}

void VoiceEdit_RefreshWaves() { Refresh(OPSOUND_REFRESH_WAVES); }
void VoiceEdit_RefreshEnvelopes() { Refresh(OPSOUND_REFRESH_ENVELOPES); }
void VoiceEdit_RefreshSteps() { Refresh(OPSOUND_REFRESH_STEPS); }
void VoiceEdit_RefreshAll() { Refresh(OPSOUND_REFRESH_ALL); }

// Builds unit 0's tones for the running output; no note may sound meanwhile.
static bool PrepareSamples()
{
    UnitRecord* unit = VoiceEdit_GetUnit();
    int32_t channels = 0, rate = 0, bits = 0;
    if (!unit || !AudioOut_GetFormat(&channels, &rate, &bits, nullptr)) return false;
    AudioOut_Lock();
    bool ok = Unit_BuildTones(unit, channels, rate, bits);
    if (ok) Unit_UpdateSteps(unit, rate);
    AudioOut_Unlock();
    return ok;
}

static bool StartAudio()
{
    const SoundConfig& c = g_voice.shell.config;
    AudioConfig config;
    config.window = g_voice.window;
    config.channels = c.operation_channels;
    config.samples_per_second = c.operation_rate;
    config.bits_per_sample = c.operation_bits;
    config.buffer_frames = AudioOut_BufferFrames(c.operation_rate, c.buffer_seconds);
    config.notify = nullptr;
    config.use_direct_sound = c.device == 1 ? 1 : 0;
    g_voice.audio_running = AudioOut_Start(&config, OPSOUND_SLOTS, OPSOUND_TONES_PER_SLOT);
    return g_voice.audio_running;
}

// ---- commands -------------------------------------------------------------------------------

const char* Voice_Text(const char* english, const char* japanese)
{
    return Language_IsJapanese() ? japanese : english;
}

static void Voice_Initialize(Window* window)
{
    if (!VoiceGuard_ConfirmSave(window)) return;
    if (!Message_Confirm(window, Voice_Text("Initialize", "初期化します"))) return;
    UnitRecord* unit = VoiceEdit_GetUnit();
    if (!unit) return;
    unit->material.basic_key = VOICE_UNIT_KEY;
    unit->correct = 1.0f;
    for (int32_t v = 0; v < 2; v++) VoiceEdit_SetDefault(&unit->material.voices[v], v);
    VoiceEdit_RefreshAll();
    g_voice.voice_path[0] = '\0';
    VoiceGuard_MarkSaved();
    VoiceGuard_Discard();
    Title_SetFile(nullptr);
    VoiceEdit_SetCurrent(0);
}

void Voice_Copy(int32_t from, int32_t to)
{
    Voice* src = VoiceEdit_GetVoice(from);
    Voice* dst = VoiceEdit_GetVoice(to);
    if (!src || !dst || src == dst) return;
    // Both voices have the same fixed storage: the copy fills it in place.
    Voice_Copy(dst, src);
    VoiceEdit_RefreshAll();
}

static void Voice_CopyWithConfirm(Window* window, int32_t from)
{
    const char* text = from == 0 ? Voice_Text("Copy A to B", "A を B にコピーします")
                                 : Voice_Text("Copy B to A", "B を A にコピーします");
    if (MessageBox_Show(window, text, Voice_Title(), MESSAGEBOX_OKCANCEL) != IDOK) return;
    Voice_Copy(from, 1 - from);
}

// "DLG_UNIT": the basic key as a note number 21 … 108.
static int ReadKeyBox(Window* dialog)
{
    char text[32] = "";
    Dialog_GetItemText(dialog, UNIT_KEY_EDIT, text, sizeof(text));
    return atoi(text);
}

static void WriteKeyBox(Window* dialog, int note)
{
    char text[32];
    snprintf(text, sizeof(text), "%d", note);
    Dialog_SetItemText(dialog, UNIT_KEY_EDIT, text);
}

// Brings the basic key's mark on the keyboard into the middle of the panel.
static void ScrollKeyboardTo(int note)
{
    const int panel = g_layout.keyboard.bottom > g_layout.keyboard.top ? g_layout.keyboard.bottom - g_layout.keyboard.top
                                                                        : VOICE_HEIGHT - 48;
    const int content = KEY_COUNT * KEY_ROW_HEIGHT;
    int offset = KEY_ROW_HEIGHT * (NOTE_MAX - note) + KEY_ROW_HEIGHT / 2 - panel / 2;
    offset = offset > content - panel ? content - panel : offset;
    ScrollBar_SetOffset(KeyboardPanel_GetBar(), offset < 0 ? 0 : offset);
}

static intptr_t UnitDialogProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t)
{
    UnitRecord* unit = VoiceEdit_GetUnit();
    switch (message) {
    case MSG_INITDIALOG:
        Window_Center(dialog);
        Language_TranslateDialog(dialog);
        Dialog_SetItemText(dialog, UNIT_KEY_MEANING,
                           Voice_Text("The key that plays the voices as drawn. Every other key, here and in the "
                                      "composer's unit that plays this voice, sounds against it: 12 more plays "
                                      "everything an octave lower.",
                                      "音源を描いたままの高さで鳴らすキーです。ほかのキーは、ここでも作曲側で"
                                      "この音源を使うユニットでも、このキーを基準に鳴ります（12 上げると全体が 1 "
                                      "オクターブ下がります）。"));
        WriteKeyBox(dialog, unit ? unit->material.basic_key / 256 : 69);
        return 1;
    case MSG_COMMAND:
        switch (LowWord(wparam)) {
        case UNIT_KEY_UP:
        case UNIT_KEY_DOWN: {
            int note = ReadKeyBox(dialog) + (LowWord(wparam) == UNIT_KEY_UP ? 12 : -12);
            if (note >= NOTE_MIN && note <= NOTE_MAX) WriteKeyBox(dialog, note);
            return 1;
        }
        case IDOK: {
            int note = ReadKeyBox(dialog);
            if (note <= NOTE_MIN - 1) note = NOTE_MIN;
            if (note >= NOTE_MAX + 1) note = NOTE_MAX;
            if (unit) unit->material.basic_key = note * 256;
            VoiceEdit_RefreshSteps();
            ScrollKeyboardTo(note);
            Dialog_End(dialog, IDOK);
            return 1;
        }
        case IDCANCEL:
            Dialog_End(dialog, IDCANCEL);
            return 1;
        default:
            return 1;
        }
    default:
        return 0;
    }
}

static void Sound_Configure(Window* window)
{
    SoundConfig config = g_voice.shell.config;
    if (!ConfigDialog_Run(window, &config, DIALOG_VOICE)) return;
    AppShell_WriteConfig(&g_voice.shell, &config);
    Audition_StopAll();
    if (g_voice.audio_running && !AudioOut_Stop()) {
        Message_Show(window, "release active tone", "error");
        return;
    }
    g_voice.audio_running = false;
    if (!StartAudio()) {
        Message_Show(window, "initialize active tone", "error");
        return;
    }
    if (!PrepareSamples()) {
        Message_Show(window, "ready sample", "error");
        return;
    }
    VoiceEdit_RefreshAll();
}

static void Command(Window* window, unsigned command)
{
    ValueField_Reset();  // a click before a command starts no double click
    switch (command) {
    case CMD_INITIALIZE: Voice_Initialize(window); break;
    case CMD_LOAD: VoiceFile_LoadWithDialog(window); break;
    case CMD_SAVE: VoiceFile_Save(window, 0); break;
    case CMD_SAVE_AS: VoiceFile_Save(window, 1); break;
    case CMD_QUIT: Window_Post(window, MSG_CLOSE, 0, 0); break;
    case CMD_COPY_A_TO_B: Voice_CopyWithConfirm(window, 0); break;
    case CMD_COPY_B_TO_A: Voice_CopyWithConfirm(window, 1); break;
    case CMD_UNDO: VoiceHistory_Undo(); break;
    case CMD_REDO: VoiceHistory_Redo(); break;
    case CMD_UNIT: Dialog_Run(window, &VOICE_UNIT_DIALOG, UnitDialogProc, 0); break;
    case CMD_CONFIG: Sound_Configure(window); break;
    case CMD_VOLUME: VolumeControl_Open(window); break;
    case CMD_MIDI_INPUT: MidiSetting_RunDialog(window); break;
    case CMD_ABOUT: AboutDialog_Run(window, DIALOG_VOICE); break;
    default: return;
    }
    VoiceFrame_Run(window, true);
}

// ---- window procedure -----------------------------------------------------------------------

static void Close(Window* window)
{
    AppShell_SavePlacement(&g_voice.shell);
    Window_Destroy(window);
    g_voice.window = nullptr;
    g_voice.shell.window = nullptr;
    Platform_Quit(0);
}

static intptr_t VoiceProc(Window* window, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    switch (message) {
    case MSG_CREATE:
        g_voice.window = window;
        Title_SetFile(nullptr);
        g_voice.voice_path[0] = '\0';
        Window_AcceptFiles(window, true);
        return 0;
    case MSG_SIZE:
        if (wparam != SIZE_MINIMIZED) Window_Invalidate(window);
        return 0;
    case MSG_ACTIVATE:
        if (LowWord(wparam) != WA_INACTIVE && Window_GetShowState(window) != SHOW_MINIMIZED) {
            VoiceFrame_Run(window, true);
        }
        Input_Reset();
        return 0;
    case MSG_PAINT:
        VoiceFrame_Run(window, true);
        return 0;
    case MSG_CLOSE:
        // Unsaved changes are saved or given up on purpose before the window goes.
        if (!VoiceGuard_ConfirmSave(window)) return 1;
        VoiceGuard_Discard();
        Close(window);
        return 1;
    case MSG_COMMAND:
        Command(window, LowWord(wparam));
        return 0;
    case MSG_MOUSEMOVE:
        VoiceFrame_Run(window, true);
        return 0;
    case MSG_LBUTTONDOWN:
    case MSG_LBUTTONUP:
    case MSG_RBUTTONDOWN:
    case MSG_RBUTTONUP:
    case MSG_KEYDOWN:
    case MSG_KEYUP:
    case MSG_CANCELMODE:
        Input_OnMessage(window, message, wparam);
        VoiceFrame_RunInput(window);
        return 0;
    case MSG_MOUSEWHEEL:
        Input_OnWheel(wparam);
        VoiceFrame_Run(window, true);
        return 0;
    case MSG_DROPFILES: {
        char path[PATH_SIZE];
        if (AppShell_OnDrop(&g_voice.shell, reinterpret_cast<const DroppedFiles*>(wparam), path)) {
            VoiceFile_Open(window, path);
        }
        VoiceFrame_Run(window, true);
        return 0;
    }
    case MSG_USER: {
        // A second start handed its command line over.
        char path[PATH_SIZE];
        if (AppShell_OnHandOver(&g_voice.shell, path)) VoiceFile_Open(window, path);
        VoiceFrame_Run(window, true);
        return 0;
    }
    case MSG_TIMER: {
        if (wparam == AUTOSAVE_TIMER) {
            VoiceGuard_OnTimer();
            return 0;
        }
        if (wparam == INPUT_FRAME_TIMER) {
            if (Input_OnFrameTimer(window)) VoiceFrame_Run(window, false);
            return 0;
        }
        char path[PATH_SIZE];
        if (AppShell_OnTimer(&g_voice.shell, wparam, path)) {
            VoiceFile_Open(window, path);
            VoiceFrame_Run(window, true);
        }
        return 0;
    }
    case MSG_MIDI:
        // The note sounds now; its key mark waits for the next paint.
        if (VoiceMidi_OnMessage(wparam)) Window_Invalidate(window);
        return 0;
    case MSG_DESTROY:
        Surface_End(window);
        return 0;
    default:
        return Window_DefaultProc(window, message, wparam, lparam);
    }
}

// ---- start and end --------------------------------------------------------------------------

// The window part of the start: language, window, placement, drawing, font, splash.
static bool OpenWindow()
{
    AppShell& shell = g_voice.shell;
    AppShell_ChooseLanguage(&shell, &VOICE_TEXTS);
    AppShell_LoadMenu(&shell, VOICE_MENU);
    WindowDesc desc{Voice_Title(), VOICE_WIDTH, VOICE_HEIGHT, true, shell.menu, VoiceProc};
    Window* window = AppShell_CreateWindow(&shell, &desc);
    if (!window) return false;
    // The window only grows taller.
    Rect work = Screen_GetWorkArea();
    Window_SetMinClientSize(window, VOICE_WIDTH, VOICE_HEIGHT);
    Window_SetMaxSize(window, VOICE_WIDTH, work.bottom - work.top);
    if (!AppShell_Publish(&shell)) return false;
    AppShell_RestorePlacement(&shell, true);

    if (!Surface_Init(window, nullptr)) {
        MessageBox_Show(nullptr, "dxdraw", "error", MESSAGEBOX_OK);
        return false;
    }
    // The back buffer is as tall as the window can grow.
    ScreenMetrics metrics = Screen_GetMetrics();
    int height = metrics.fullscreen_height > VOICE_HEIGHT ? metrics.fullscreen_height : VOICE_HEIGHT;
    if (work.bottom - work.top > height) height = work.bottom - work.top;
    if (!Surface_CreateScreen(window, VOICE_WIDTH, height, Screen_GetPixelRatio())) {
        MessageBox_Show(nullptr, "main surface", "error", MESSAGEBOX_OK);
        return false;
    }
    Font_Create(nullptr, 6, 12);
    AppShell_ShowSplash(&shell);
    return true;
}

int Voice_Start(const char* module_folder, const char* command_line)
{
    Voice_Shutdown();
    g_voice = VoiceGlobals{};
    AppShell& shell = g_voice.shell;
    AppShell_Init(&shell, module_folder);
    Input_Reset();
    // Without a working folder the settings are the defaults and nothing is kept.
    AppShell_MakeFolders(&shell, "dvv_temp");
    // A second start hands its file to the running editor, which opens it as if loaded.
    AppShell_TakeCommandLine(&shell, command_line, true);
    if (!AppShell_CheckInstance(&shell, "dvvoice", shell.command_path[0] ? unsigned{MSG_USER} : 0u)) {
        return shell.instance_failed ? VOICE_FAILED : VOICE_HANDED_OVER;
    }
    if (!OpenWindow()) return VOICE_FAILED;
    if (!VoiceEdit_Create()) return VOICE_FAILED;
    Audition_Init();
    VoiceMute_Reset();
    KeyRatio_Table();
    AppShell_ReadConfig(&shell);
    if (!StartAudio()) {
        Message_Show(g_voice.window, "initialize sound", "error");
        return VOICE_FAILED;
    }
    if (!PrepareSamples()) {
        Message_Show(g_voice.window, "initialize voice", "error");
        return VOICE_FAILED;
    }
    VoiceEdit_RefreshAll();
    VoicePanels_LoadBitmaps();
    VoicePanels_Init();
    VoiceGuard_Open(g_voice.window);
    VoiceGuard_MarkSaved();
    VoiceHistory_Reset();
    VoiceGuard_OfferRecovery(g_voice.window);
    if (shell.command_path[0]) VoiceFile_Open(g_voice.window, shell.command_path);
    MidiSetting_Start(g_voice.window, "dvVoice", shell.temp_folder);

    AppShell_WaitSplash(&shell, SPLASH_MS);
    if (!g_voice.window) return VOICE_FAILED;
    Window_Invalidate(g_voice.window);
    Window_Update(g_voice.window);
    return VOICE_RUNNING;
}

void Voice_Shutdown()
{
    MidiSetting_Stop();
    if (g_voice.audio_running) {
        Audition_StopAll();
        AudioOut_Stop();
    }
    g_voice.audio_running = false;
    g_voice.panels_ready = false;
    VoiceGuard_Close();
    Font_Delete();
    AppShell_Release(&g_voice.shell);
    g_voice.window = nullptr;
    if (g_voice.units_ready) Units_Release();
    g_voice.units_ready = false;
    VoiceHistory_Reset();
    Input_Reset();
}

int Voice_Main(const char* module_folder, const char* command_line)
{
    int result = Voice_Start(module_folder, command_line);
    if (result == VOICE_RUNNING) Platform_Run();
    Voice_Shutdown();
    return result == VOICE_FAILED ? 1 : 0;
}
