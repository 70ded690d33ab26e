// The voice editor's frame pass: input, layout, the computer keys, the mouse offered to the
// panels in their fixed order, drawing, pacing and flip. User-interface thread only.
#pragma once

struct Window;

// The panels at their start state and frames on; before it (and after VoiceFrame_Reset) a frame
// does nothing.
void VoiceFrame_Init();
void VoiceFrame_Reset();
// One frame: input, layout, audition, mouse dispatch, drawing when something changed or `force`,
// pacing, flip. Nothing before the panels are ready.
void VoiceFrame_Run(Window* window, bool force);
// The frame for a key or button message: as VoiceFrame_Run without force, but it neither waits
// for the 20 ms grid nor holds up the next message with it — a note starts (and the next key is
// read) at once; moves and paints keep the pacing.
void VoiceFrame_RunInput(Window* window);
