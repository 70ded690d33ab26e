// Undo and redo of the edited material. A step is recorded when the editor settles — no drag or
// held button — with a material that differs from the one it last settled with, so one drag or
// one command is one step whatever it touched. User-interface thread only.
#pragma once

#include <cstdint>

constexpr int32_t VOICE_HISTORY_STEPS = 200;  // the oldest steps beyond these are forgotten

// Forgets every step; the material as it is now is the settled one (start-up, load, Initialize).
void VoiceHistory_Reset();
// Records one step when the material differs from the settled one. Call when nothing is held.
void VoiceHistory_Settle();
// Puts the material back one step (or forward again) in unit 0's fixed storage, shows the voice
// the step changed and refreshes the tones, so sounding notes follow. False when there is none.
bool VoiceHistory_Undo();
bool VoiceHistory_Redo();
bool VoiceHistory_CanUndo();
bool VoiceHistory_CanRedo();
// Steps recorded since start-up; it only grows.
int64_t VoiceHistory_Serial();
// Takes back the newest step and forgets it, without a redo (a click whose only effect is undone
// by what the user went on to do).
void VoiceHistory_Drop();
