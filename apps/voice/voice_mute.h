// Hearing A or B alone: two toggles beside the voice switch mute a voice while playing in the
// editor. Not kept: every start hears both. User-interface thread only.
#pragma once

#include <cstdint>

struct UnitRecord;

void VoiceMute_Reset();
bool VoiceMute_IsMuted(int32_t voice);
// Mutes or unmutes voice `voice` (0 or 1) and rebuilds the waves, so sounding notes follow.
void VoiceMute_Set(int32_t voice, bool muted);
// OpSound_RefreshUnit with the muted voices' waves built silent.
bool VoiceMute_Refresh(UnitRecord* unit, int32_t parts);
// The toggles as a control of the frame's dispatch, and their drawing.
bool Mute_Mouse();
void Mute_Draw();
