// The release, pan and correct sliders below the envelope, and the tuning as the correct slider
// shows it. User-interface thread only.
#pragma once

void VoiceSliders_Init();
void VoiceSliders_Draw();
// A tuning as whole semitones (−24 … 24, the nearest) and the correct slider's fine part
// e = (rest − 1) × 10000 rounded; and back: 2^(semitones / 12) × (1 + e / 10000) as a float,
// exactly the slider's 1 + e / 10000 without semitones.
constexpr int TUNING_SEMITONES_MAX = 24;
void Tuning_Split(float tuning, int* semitones, int* fine);
float Tuning_Make(int semitones, int fine);
// The sliders as controls of the frame's dispatch: each takes the mouse (true) or declines.
bool ReleaseSlider_Mouse();
bool PanSlider_Mouse();
bool CorrectSlider_Mouse();
