/*
 * Turns window messages into input state that stays steady for a frame. Messages change the held
 * keys, held buttons and wheel count as they arrive; Input_Update then compares these with the
 * values of the update before to find new presses and the wheel's direction. Mouse capture and the
 * frame timer follow the buttons, and a cancel passes through g_cancel over two updates. The frame
 * counter at the end has its own state.
 */
#include "framework/input.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/held_input.h"
#include "platform/window.h"

static uint8_t g_keys_held[INPUT_KEY_COUNT];
static uint8_t g_keys_before[INPUT_KEY_COUNT];
static uint8_t g_keys_pressed[INPUT_KEY_COUNT];
static unsigned g_buttons_held = 0;
static unsigned g_buttons_before = 0;
static unsigned g_buttons_pressed = 0;
static bool g_capturing = false;
static bool g_keep_frames = false;
// A cancel shows the buttons that were held as both held for one frame (what the pointer's
// operations read as "cancelled"), then as released.
enum { CANCEL_NONE, CANCEL_PENDING, CANCEL_SHOWN };
static int g_cancel = CANCEL_NONE;
static int g_wheel_count = 0;
static int g_wheel_before = 0;
static int g_wheel_direction = 0;

static uint32_t g_frame_start = 0;
static int g_frame_count = 0;
static int g_frame_result = 0;
static bool g_frame_reset = true;

static void EndCapture()
{
    if (g_capturing) {
        Window_ReleaseCapture();
        g_capturing = false;
    }
}

void Input_Reset()
{
    // What the hands still hold stays held, without a new press: the activation that calls this
    // can arrive after the press that caused it.
    for (int i = 0; i < INPUT_KEY_COUNT; i++) g_keys_held[i] = g_keys_held[i] && HeldInput_Key(static_cast<unsigned>(i));
    // Making both states equal keeps the next update from reporting a still held key as a new
    // press.
    memcpy(g_keys_before, g_keys_held, sizeof(g_keys_held));
    memset(g_keys_pressed, 0, sizeof(g_keys_pressed));
    unsigned kept = 0;
    // During a cancel the held bits are set artificially and say nothing about the real buttons,
    // so none are kept.
    if (g_cancel == CANCEL_NONE) {
        if ((g_buttons_held & INPUT_BUTTON_LEFT) && HeldInput_Button(false)) kept |= INPUT_BUTTON_LEFT;
        if ((g_buttons_held & INPUT_BUTTON_RIGHT) && HeldInput_Button(true)) kept |= INPUT_BUTTON_RIGHT;
    }
    g_buttons_held = g_buttons_before = kept;
    g_buttons_pressed = 0;
    g_cancel = CANCEL_NONE;
    if (!kept) EndCapture();
}

static void Cancel()
{
    memset(g_keys_held, 0, sizeof(g_keys_held));
    // With no button held there is no operation to cancel, so just the keys are cleared.
    if (g_buttons_held) {
        g_buttons_held = INPUT_BUTTON_LEFT | INPUT_BUTTON_RIGHT;
        g_cancel = CANCEL_PENDING;
    }
}

// A button message after a cancel was shown starts from nothing held.
static void EndCancel()
{
    if (g_cancel != CANCEL_SHOWN) return;
    g_buttons_held = g_buttons_before = 0;
    g_cancel = CANCEL_NONE;
    EndCapture();
}

static void ButtonDown(Window* window, unsigned bit)
{
    EndCancel();
    g_buttons_held |= bit;
    // A second button pressed while the first is down shares the capture already taken.
    if (!g_capturing) {
        Window_SetCapture(window);
        g_capturing = true;
    }
    // The timer stops itself once nothing needs it (Input_OnFrameTimer).
    if (window) Window_SetTimer(window, INPUT_FRAME_TIMER, INPUT_FRAME_INTERVAL_MS);
}

static void ButtonUp(unsigned bit, unsigned other)
{
    EndCancel();
    g_buttons_held &= ~bit;
    // The capture lasts until both buttons are up: releasing left while right is held keeps it.
    if (!(g_buttons_held & other)) EndCapture();
}

void Input_OnMessage(Window* window, unsigned message, uintptr_t wparam)
{
    switch (message) {
    case MSG_KEYDOWN:
        if (wparam < INPUT_KEY_COUNT) g_keys_held[wparam] = 1;
        break;
    case MSG_KEYUP:
        if (wparam < INPUT_KEY_COUNT) g_keys_held[wparam] = 0;
        break;
    case MSG_LBUTTONDOWN: ButtonDown(window, INPUT_BUTTON_LEFT); break;
    case MSG_RBUTTONDOWN: ButtonDown(window, INPUT_BUTTON_RIGHT); break;
    case MSG_LBUTTONUP: ButtonUp(INPUT_BUTTON_LEFT, INPUT_BUTTON_RIGHT); break;
    case MSG_RBUTTONUP: ButtonUp(INPUT_BUTTON_RIGHT, INPUT_BUTTON_LEFT); break;
    case MSG_CANCELMODE: Cancel(); break;
    default: break;
    }
}

void Input_OnWheel(uintptr_t wparam)
{
    // Each message counts as one step whatever the size of its delta; just the sign matters.
    int delta = HighWordSigned(wparam);
    if (delta > 0) g_wheel_count++;
    else if (delta < 0) g_wheel_count--;
}

void Input_Update()
{
    for (int i = 0; i < INPUT_KEY_COUNT; i++) {
        g_keys_pressed[i] = g_keys_held[i] && !g_keys_before[i];
        g_keys_before[i] = g_keys_held[i];
    }
    // Must run before the pending state is turned into the shown one below, or the cancelled
    // buttons would never be seen held. As it stands, one update shows both held and the next
    // releases them.
    EndCancel();
    g_buttons_pressed = g_buttons_held & ~g_buttons_before;
    if (g_cancel == CANCEL_PENDING) {
        // With just left held before, a cancel sets both bits and right would look newly pressed,
        // so presses are dropped for this frame.
        g_buttons_pressed = 0;
        g_cancel = CANCEL_SHOWN;
    }
    g_buttons_before = g_buttons_held;
    // Several steps between two updates collapse into one direction: three up and one down give 1.
    g_wheel_direction = g_wheel_count < g_wheel_before ? -1 : g_wheel_count > g_wheel_before ? 1 : 0;
    g_wheel_before = g_wheel_count;
}

bool Input_KeyHeld(unsigned key) { return key < INPUT_KEY_COUNT && g_keys_held[key]; }
bool Input_KeyPressed(unsigned key) { return key < INPUT_KEY_COUNT && g_keys_pressed[key]; }
bool Input_LeftHeld() { return g_buttons_held & INPUT_BUTTON_LEFT; }
bool Input_RightHeld() { return g_buttons_held & INPUT_BUTTON_RIGHT; }
bool Input_LeftPressed() { return g_buttons_pressed & INPUT_BUTTON_LEFT; }
bool Input_RightPressed() { return g_buttons_pressed & INPUT_BUTTON_RIGHT; }
int Input_WheelDirection() { return g_wheel_direction; }
bool Input_IsCapturing() { return g_capturing; }

void Input_KeepFrames(Window* window, bool keep)
{
    // While capturing, the timer is already running from ButtonDown, so it is not set again.
    if (keep && !g_keep_frames && !g_capturing && window) {
        Window_SetTimer(window, INPUT_FRAME_TIMER, INPUT_FRAME_INTERVAL_MS);
    }
    g_keep_frames = keep;
}

// True means frames are still wanted. Otherwise the timer is stopped here, and a button press or
// Input_KeepFrames starts it again.
bool Input_OnFrameTimer(Window* window)
{
    if (g_capturing || g_keep_frames) return true;
    Window_KillTimer(window, INPUT_FRAME_TIMER);
    return false;
}

int FrameCounter_TickAt(uint32_t now)
{
    // The reset is carried out at the next tick, so the first second is measured from that tick's
    // time and not from the call to FrameCounter_Reset.
    if (g_frame_reset) {
        g_frame_reset = false;
        g_frame_start = now;
        g_frame_count = 0;
        g_frame_result = 0;
    }
    g_frame_count++;
    // Unsigned difference: the tick count may wrap.
    if (now - g_frame_start >= 1000u) {
        // Moving on by exactly 1000 carries the excess over: a tick at 1016 after a start at 0
        // sets the start to 1000. The result then holds until the next second is complete.
        g_frame_start += 1000u;
        g_frame_result = g_frame_count;
        g_frame_count = 0;
    }
    return g_frame_result;
}

int FrameCounter_Tick()
{
    return FrameCounter_TickAt(Clock_GetTicks());
}

void FrameCounter_Reset()
{
    g_frame_reset = true;
}
