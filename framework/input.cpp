#include "framework/input.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/window.h"

static uint8_t g_keys_held[INPUT_KEY_COUNT];
static uint8_t g_keys_before[INPUT_KEY_COUNT];
static uint8_t g_keys_pressed[INPUT_KEY_COUNT];
static unsigned g_buttons_held = 0;
static unsigned g_buttons_before = 0;
static unsigned g_buttons_pressed = 0;
static bool g_capturing = false;
static int g_wheel_count = 0;
static int g_wheel_before = 0;
static int g_wheel_direction = 0;

static uint32_t g_frame_start = 0;
static int g_frame_count = 0;
static int g_frame_result = 0;
static bool g_frame_reset = true;

void Input_Reset()
{
    memset(g_keys_held, 0, sizeof(g_keys_held));
    memset(g_keys_before, 0, sizeof(g_keys_before));
    memset(g_keys_pressed, 0, sizeof(g_keys_pressed));
    g_buttons_held = g_buttons_before = g_buttons_pressed = 0;
}

static void ButtonDown(Window* window, unsigned bit)
{
    g_buttons_held |= bit;
    if (!g_capturing) {
        Window_SetCapture(window);
        g_capturing = true;
    }
}

static void ButtonUp(unsigned bit, unsigned other)
{
    g_buttons_held &= ~bit;
    if (!(g_buttons_held & other) && g_capturing) {
        Window_ReleaseCapture();
        g_capturing = false;
    }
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
    default: break;
    }
}

void Input_OnWheel(uintptr_t wparam)
{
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
    g_buttons_pressed = g_buttons_held & ~g_buttons_before;
    g_buttons_before = g_buttons_held;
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

int FrameCounter_TickAt(uint32_t now)
{
    if (g_frame_reset) {
        g_frame_reset = false;
        g_frame_start = now;
        g_frame_count = 0;
        g_frame_result = 0;
    }
    g_frame_count++;
    // Unsigned difference: the tick count may wrap.
    if (now - g_frame_start >= 1000u) {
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
