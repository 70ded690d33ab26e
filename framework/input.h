// The polled input state: the window procedure feeds key and button messages in, the frame pass
// calls Input_Update once and the panels ask. Also the frames-per-second counter.
// User-interface thread only.
#pragma once

#include <cstdint>

struct Window;

constexpr int INPUT_KEY_COUNT = 256;
constexpr unsigned INPUT_BUTTON_LEFT = 1u << 0;
constexpr unsigned INPUT_BUTTON_RIGHT = 1u << 4;
// While a button is held (and while Input_KeepFrames asks), the window the press went to gets
// MSG_TIMER with this id every frame interval, so that what goes on while the pointer rests
// (autoscroll, a held scroll-bar arrow, a playing song) keeps going: the program passes it to
// Input_OnFrameTimer and runs a frame pass when that says so.
constexpr unsigned INPUT_FRAME_TIMER = 0x5E13;
constexpr int INPUT_FRAME_INTERVAL_MS = 20;

// Clears every key and button (not the wheel) that the window system does not report physically
// held now; those that are stay held without counting as pressed again (an activation or a
// dialog's end that arrives after the press that caused it must not cut that press short).
void Input_Reset();
// Key down/up set/clear the key `wparam`; button down sets its bit and captures the mouse for
// `window` if it is not captured yet; button up clears it and ends the capture once neither
// button is held. MSG_CANCELMODE releases every key; held buttons read as both held (the
// pointer's cancel) at the next update, without a press, and as released at the one after.
// Other messages are ignored.
void Input_OnMessage(Window* window, unsigned message, uintptr_t wparam);
// +1 for a positive signed high word of `wparam`, −1 for a negative one.
void Input_OnWheel(uintptr_t wparam);
// Once per frame: pressed = held now and not at the previous update; the wheel direction is the
// sign of the change of the wheel count.
void Input_Update();

bool Input_KeyHeld(unsigned key);
bool Input_KeyPressed(unsigned key);
bool Input_LeftHeld();
bool Input_RightHeld();
bool Input_LeftPressed();
bool Input_RightPressed();
int Input_WheelDirection();
// Whether the input layer holds the mouse capture.
bool Input_IsCapturing();
// Frame timer messages for `window` also while no button is held (`keep`), or no longer.
void Input_KeepFrames(Window* window, bool keep);
// For MSG_TIMER INPUT_FRAME_TIMER: whether a frame pass is due; false once neither a button nor
// Input_KeepFrames needs one, and the window's timer is stopped.
bool Input_OnFrameTimer(Window* window);

// Frames per second of the last completed second (0 during the first); call once per frame.
int FrameCounter_Tick();
// The same at time `now` in milliseconds (for tests).
int FrameCounter_TickAt(uint32_t now);
// The next tick starts a new count.
void FrameCounter_Reset();
