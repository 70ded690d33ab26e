// The two toggles beside the voice switch that mute voice A or B while playing in the editor
// (VoiceEdit_SetMuted). Not kept: every start hears both. User-interface thread only.
#pragma once

// Both voices heard, the toggles at rest.
void VoiceMute_Reset();
// The toggles as a control of the frame's dispatch, and their drawing.
bool Mute_Mouse();
void Mute_Draw();
