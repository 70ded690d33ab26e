// The keyboard panel and the audition: 88 keys (key index k is note k + 21) with their scroll
// bar, the 32 computer keys over two rows from the octave base, the octave column and the velocity
// slider; its state readable by tests. User-interface thread only.
#pragma once

#include <cstdint>

struct ScrollBar;

constexpr int32_t KEY_COUNT = 88;
constexpr int32_t KEY_ROW_HEIGHT = 8;
constexpr int32_t COMPUTER_KEY_COUNT = 32;
constexpr int32_t OCTAVE_BASE_MAX = 60;

struct ComputerKey {
    unsigned code;    // virtual-key code
    int32_t playing;
    int32_t serial;   // operation sound, −1 when no slot was free
};

struct KeyboardState {
    uint8_t marks[11];      // bit 87 − k for key index k, most significant bit of byte 0 first
    int32_t octave_base;    // key index of the first computer key: 0 … 60 in steps of 12
    int32_t last_key;       // key index the space bar replays
    int32_t mouse_note;     // serial of the mouse or space note, −1 for none
    int32_t velocity;       // 0 … 128
    int32_t octave_hover;   // 0 … 5, −1 for none
    ComputerKey keys[COMPUTER_KEY_COUNT];
};

const KeyboardState* Keyboard_GetState();
// Whether key index `key` is drawn as sounding (false outside 0 … 87).
bool Keyboard_IsMarked(int32_t key);
int32_t Keyboard_GetScrollOffset();
// The ratio Note_Start gives key index `key` against the unit's basic key.
float Note_Ratio(int32_t key);
// Starts key index `key` on unit 0's tones at the velocity: its serial, −1 when no slot is free.
int32_t Note_Start(int32_t key);
// The note enters its release.
void Note_Release(int32_t serial);
// Note_Start at `velocity` (0 … 128) with the pitch factor multiplied by `bend`: the MIDI keys.
int32_t Note_StartAt(int32_t key, int32_t velocity, float bend);
// Draws key index `key` as sounding or not (nothing outside 0 … 87).
void Keyboard_SetMark(int32_t key, bool on);

void KeyboardPanel_Init();
// The computer keys' table; velocity 104.
void Audition_Init();
ScrollBar* KeyboardPanel_GetBar();
// Scrolls the keyboard so that note `note` (21 … 108) stands in the middle of the panel.
void KeyboardPanel_ScrollTo(int note);
// The computer keys of this frame: notes started and released. Whether the marks changed.
bool Audition_Keys();
// Releases every note the computer keys hold and clears the marks (VoiceMidi_StopAll first for the
// MIDI keys).
void Audition_StopAll();
void Audition_ShiftOctave(bool up);
// The controls of the frame's dispatch: each takes the mouse (true) or declines.
bool Velocity_Mouse();
bool Keyboard_Mouse();
bool Octave_Mouse();
void VelocitySlider_Draw();
void KeyboardPanel_Draw();
