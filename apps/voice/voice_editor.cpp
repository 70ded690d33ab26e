// The voice editor's start-up and shut-down, its window procedure and its menu commands.
#include "apps/voice/voice_editor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/voice/keyboard_panel.h"
#include "apps/voice/resources.h"
#include "apps/voice/unit_dialog.h"
#include "apps/voice/voice_draw.h"
#include "apps/voice/voice_edit.h"
#include "apps/voice/voice_file.h"
#include "apps/voice/voice_frame.h"
#include "apps/voice/voice_guard.h"
#include "apps/voice/voice_history.h"
#include "apps/voice/voice_midi.h"
#include "apps/voice/voice_mute.h"
#include "apps/voice/voice_shell.h"
#include "apps/voice/voice_values.h"
#include "engine/audio/audio_out.h"
#include "engine/materials/key_ratio.h"
#include "framework/app_info.h"
#include "framework/app_shell.h"
#include "framework/audio_start.h"
#include "framework/autosave.h"
#include "framework/dialogs_about.h"
#include "framework/dialogs_config.h"
#include "framework/font.h"
#include "framework/input.h"
#include "framework/language.h"
#include "framework/midi_setting.h"
#include "framework/placement.h"
#include "framework/surface.h"
#include "framework/text_tables.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/midi.h"
#include "platform/window.h"

// Brings the editor up in a fixed order, routes window messages to input, frame, file and MIDI
// code, and takes everything down again. Voice_Main runs Voice_Start, then the message loop if the
// start succeeded, then Voice_Shutdown in every case. Between them VoiceProc receives the
// messages, and Command carries out the menu and usually draws a frame after it. The flag for
// running audio is shared by start, configuration and shut-down, so that output is stopped only
// when it was started.
constexpr uint32_t SPLASH_MS = 500;

static bool g_audio_running = false;

Window* Voice_GetWindow() { return VoiceShell_GetWindow(); }
Menu* Voice_GetMenu() { return VoiceShell_Get()->menu; }

static bool StartAudio()
{
    g_audio_running = AudioStart_FromSettings(VoiceShell_Get()->config, VoiceShell_GetWindow(), nullptr);
    return g_audio_running;
}

// ---- commands -------------------------------------------------------------------------------

static void Voice_Initialize(Window* window)
{
    // Both questions come before the first change, so declining either one leaves the voices as
    // they are.
    if (!VoiceGuard_ConfirmSave(window)) return;
    if (!Message_Confirm(window, VoiceShell_Text("Initialize", "初期化します"))) return;
    UnitRecord* unit = VoiceEdit_GetUnit();
    if (!unit) return;
    unit->material.basic_key = VOICE_UNIT_KEY;
    unit->correct = 1.0f;
    // Voice B keeps its present volume, since the default sets the volume of voice A only.
    for (int32_t v = 0; v < 2; v++) VoiceEdit_SetDefault(&unit->material.voices[v], v);
    VoiceEdit_RefreshAll();
    // Done after the defaults are in place, so that the fresh voices are what counts as saved. The
    // path is then cleared as at start-up, which parts them from the file opened before.
    VoiceGuard_MarkSaved();
    VoiceGuard_Discard();
    VoiceFile_SetPath(nullptr);
    VoiceEdit_SetCurrent(0);
}

static void Voice_CopyWithConfirm(Window* window, int32_t from)
{
    const char* text = from == 0 ? VoiceShell_Text("Copy A to B", "A を B にコピーします")
                                 : VoiceShell_Text("Copy B to A", "B を A にコピーします");
    if (MessageBox_Show(window, text, VoiceShell_Title(), MESSAGEBOX_OKCANCEL) != IDOK) return;
    // 1 - from names the other voice: 0 gives 1 and 1 gives 0.
    Voice_Copy(from, 1 - from);
}

static void Sound_Configure(Window* window)
{
    // The dialog works on a copy, so a cancelled dialog leaves the shell's settings as they were.
    SoundConfig config = VoiceShell_Get()->config;
    if (!ConfigDialog_Run(window, &config, DIALOG_VOICE)) return;
    AppShell_WriteConfig(VoiceShell_Get(), &config);
    // Held notes are released while the output still runs, the MIDI keys first because
    // Audition_StopAll then clears the marks.
    VoiceMidi_StopAll();
    Audition_StopAll();
    // If stopping fails the flag stays true, so Voice_Shutdown will try to stop the output again.
    if (g_audio_running && !AudioOut_Stop()) {
        Message_Show(window, "release active tone", "error");
        return;
    }
    g_audio_running = false;
    if (!StartAudio()) {
        Message_Show(window, "initialize active tone", "error");
        return;
    }
    // The tones belong to the output they were built for, so after a restart they are built anew,
    // and only once the new output runs. A failure in these steps shows a message and leaves the
    // editor open.
    if (!VoiceEdit_BuildTones()) {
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
    // Posted, not called, so the window closes through MSG_CLOSE with its question about unsaved
    // changes, after this command has finished.
    case CMD_QUIT: Window_Post(window, MSG_CLOSE, 0, 0); break;
    case CMD_COPY_A_TO_B: Voice_CopyWithConfirm(window, 0); break;
    case CMD_COPY_B_TO_A: Voice_CopyWithConfirm(window, 1); break;
    case CMD_UNDO: VoiceHistory_Undo(); break;
    case CMD_REDO: VoiceHistory_Redo(); break;
    case CMD_UNIT: UnitDialog_Run(window); break;
    case CMD_CONFIG: Sound_Configure(window); break;
    case CMD_VOLUME: VolumeControl_Open(window); break;
    case CMD_MIDI_INPUT: MidiSetting_RunDialog(window); break;
    case CMD_ABOUT: AboutDialog_Run(window, DIALOG_VOICE); break;
    // An unknown command leaves without drawing the frame that follows the others.
    default: return;
    }
    VoiceFrame_Run(window, true);
}

// ---- window procedure -----------------------------------------------------------------------

static void Close(Window* window)
{
    // The placement is saved while the window still exists to be asked for it.
    AppShell_SavePlacement(VoiceShell_Get());
    Window_Destroy(window);
    // Voice_Start looks at this pointer after the splash to notice that the window has gone.
    VoiceShell_SetWindow(nullptr);
    Platform_Quit(0);
}

static intptr_t VoiceProc(Window* window, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    switch (message) {
    case MSG_CREATE:
        VoiceShell_SetWindow(window);
        VoiceFile_SetPath(nullptr);
        Window_AcceptFiles(window, true);
        return 0;
    case MSG_SIZE:
        if (wparam != SIZE_MINIMIZED) Window_Invalidate(window);
        return 0;
    case MSG_ACTIVATE:
        if (LowWord(wparam) != WA_INACTIVE && Window_GetShowState(window) != SHOW_MINIMIZED) {
            VoiceFrame_Run(window, true);
        }
        // Reached on losing the focus as well as on gaining it: a key let go while another window
        // is active sends its key-up there, and would otherwise still count as held here.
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
        // The input state takes the message first, so the frame run next already sees the press or
        // release.
        Input_OnMessage(window, message, wparam);
        VoiceFrame_RunInput(window);
        return 0;
    case MSG_MOUSEWHEEL:
        Input_OnWheel(wparam);
        VoiceFrame_Run(window, true);
        return 0;
    case MSG_DROPFILES:
    case MSG_USER:
        AppShell_OnPathMessage(VoiceShell_Get(), window, message, wparam, VoiceFile_Open);
        VoiceFrame_Run(window, true);
        return 0;
    case MSG_TIMER: {
        // The autosave and input timers are picked out by their number; a timer with another
        // number is offered to the path handler, and a frame follows only if that handler reports
        // true.
        if (wparam == AUTOSAVE_TIMER) {
            VoiceGuard_OnTimer();
            return 0;
        }
        if (wparam == INPUT_FRAME_TIMER) {
            if (Input_OnFrameTimer(window)) VoiceFrame_Run(window, false);
            return 0;
        }
        if (AppShell_OnPathMessage(VoiceShell_Get(), window, message, wparam, VoiceFile_Open)) VoiceFrame_Run(window, true);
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
    AppShell& shell = *VoiceShell_Get();
    // The language is chosen before the menu is loaded and the title read, since both are shown as
    // soon as the window is made.
    AppShell_ChooseLanguage(&shell, &VOICE_TEXTS);
    AppShell_LoadMenu(&shell, VOICE_MENU);
    WindowDesc desc{VoiceShell_Title(), VOICE_WIDTH, VOICE_HEIGHT, true, shell.menu, VoiceProc};
    Window* window = AppShell_CreateWindow(&shell, &desc);
    if (!window) return false;
    // The window only grows taller.
    Rect work = Screen_GetWorkArea();
    Window_SetMinClientSize(window, VOICE_WIDTH, VOICE_HEIGHT);
    // The greatest width equals the least, 592, so only the height can be changed, from 288 up to
    // the work area.
    Window_SetMaxSize(window, VOICE_WIDTH, work.bottom - work.top);
    if (!AppShell_Publish(&shell)) return false;
    AppShell_RestorePlacement(&shell, true);

    if (!Surface_Init(window, nullptr)) {
        MessageBox_Show(nullptr, "dxdraw", "error", MESSAGEBOX_OK);
        return false;
    }
    // The back buffer is as tall as the window can grow.
    ScreenMetrics metrics = Screen_GetMetrics();
    // Takes the largest of the least height, the full-screen height and the work area: 288, 1000
    // and 1040 give 1040. A smaller buffer would leave the bottom of a fully stretched window
    // without a picture.
    int height = metrics.fullscreen_height > VOICE_HEIGHT ? metrics.fullscreen_height : VOICE_HEIGHT;
    if (work.bottom - work.top > height) height = work.bottom - work.top;
    if (!Surface_CreateScreen(window, VOICE_WIDTH, height, Screen_GetPixelRatio())) {
        MessageBox_Show(nullptr, "main surface", "error", MESSAGEBOX_OK);
        return false;
    }
    // At 6 pixels a character, the 96-pixel label slot of the drawing code holds sixteen.
    Font_Create(nullptr, 6, 12);
    AppShell_ShowSplash(&shell);
    return true;
}

int Voice_Start(const char* module_folder, const char* command_line)
{
    // Clears away an earlier run first, so starting twice does not leave two sets of resources. On
    // a first start the audio flag is false and no output is stopped.
    Voice_Shutdown();
    g_audio_running = false;
    VoiceShell_Reset();
    AppShell& shell = *VoiceShell_Get();
    AppShell_Init(&shell, module_folder);
    VoiceFile_SetPath(nullptr);
    Input_Reset();
    // Without a working folder the settings are the defaults and nothing is kept.
    AppShell_MakeFolders(&shell, "dvv_temp");
    // A second start hands its file to the running editor, which opens it as if loaded.
    AppShell_TakeCommandLine(&shell, command_line, true);
    if (!AppShell_CheckInstance(&shell, "dvvoice", shell.command_path[0] ? unsigned{MSG_USER} : 0u)) {
        // Handing over is not an error: Voice_Main returns 0 for it and 1 for a failure.
        return shell.instance_failed ? VOICE_FAILED : VOICE_HANDED_OVER;
    }
    if (!OpenWindow()) return VOICE_FAILED;
    // The units must exist before the tones are built from them further down.
    if (!VoiceEdit_Create()) return VOICE_FAILED;
    Audition_Init();
    VoiceMute_Reset();
    KeyRatio_Table();
    // The settings are read before StartAudio, which opens the output from them.
    AppShell_ReadConfig(&shell);
    if (!StartAudio()) {
        Message_Show(VoiceShell_GetWindow(), "initialize sound", "error");
        return VOICE_FAILED;
    }
    // Needs the running output, so it comes after StartAudio. Without tones the start is given up,
    // and Voice_Main's shut-down releases what was made so far.
    if (!VoiceEdit_BuildTones()) {
        Message_Show(VoiceShell_GetWindow(), "initialize voice", "error");
        return VOICE_FAILED;
    }
    VoiceEdit_RefreshAll();
    // The result is ignored on purpose of the sheets' own rule: a missing one draws nothing and
    // does not stop the start.
    VoiceDraw_LoadSheets();
    VoiceFrame_Init();
    VoiceGuard_Open(VoiceShell_GetWindow());
    // The saved state and the history begin from the defaults, before a recovery or a file from
    // the command line can change the voices.
    VoiceGuard_MarkSaved();
    VoiceHistory_Reset();
    VoiceGuard_OfferRecovery(VoiceShell_GetWindow());
    if (const char* path = AppShell_CommandPath(&shell, VoiceShell_GetWindow())) {
        VoiceFile_Open(VoiceShell_GetWindow(), path);
    }
    MidiSetting_Start(VoiceShell_GetWindow(), "dvVoice", shell.temp_folder);

    AppShell_WaitSplash(&shell, SPLASH_MS);
    // Closing the window during the start sets the stored pointer to null, and the start then ends
    // as failed instead of using it.
    if (!VoiceShell_GetWindow()) return VOICE_FAILED;
    // Invalidate marks the window for painting and Update has it painted at once, so the first
    // frame does not wait for the message loop.
    Window_Invalidate(VoiceShell_GetWindow());
    Window_Update(VoiceShell_GetWindow());
    return VOICE_RUNNING;
}

void Voice_Shutdown()
{
    // MIDI input goes first, so that no message can start a note after the held ones are released.
    MidiSetting_Stop();
    if (g_audio_running) {
        VoiceMidi_StopAll();
        Audition_StopAll();
        AudioOut_Stop();
    }
    g_audio_running = false;
    VoiceFrame_Reset();
    VoiceGuard_Close();
    Font_Delete();
    AppShell_Release(VoiceShell_Get());
    VoiceShell_SetWindow(nullptr);
    // The units go after the output has stopped, because the feeder thread reads their tones while
    // notes sound.
    VoiceEdit_Release();
    VoiceHistory_Reset();
    Input_Reset();
}

int Voice_Main(const char* module_folder, const char* command_line)
{
    int result = Voice_Start(module_folder, command_line);
    if (result == VOICE_RUNNING) Platform_Run();
    // Runs after a failed or handed-over start too, so Voice_Start can return at any step without
    // cleaning up itself.
    Voice_Shutdown();
    return result == VOICE_FAILED ? 1 : 0;
}
