// Unsaved work in the voice editor: whether the edited material differs from what was last
// loaded or saved (the title's "*"), the "may i save?" question before it is given up, and the
// autosave with its recovery after a crash. User-interface thread only.
#pragma once

struct Window;

// Takes the autosave lock in the working folder and starts the autosave timer on `window`.
void VoiceGuard_Open(Window* window);
void VoiceGuard_Close();
// The material as it is now counts as saved (start-up, load, save, Initialize): no "*".
void VoiceGuard_MarkSaved();
// Unsaved changes whatever the material holds, until the next VoiceGuard_MarkSaved (a recovered
// autosave).
void VoiceGuard_MarkUnsaved();
bool VoiceGuard_IsModified();
// Puts the title's "*" in step with VoiceGuard_IsModified; cheap, called after every frame.
void VoiceGuard_UpdateTitle();
// Before unsaved changes are given up: "may i save?" — Yes saves (false when that fails or is
// cancelled), No gives them up, Cancel keeps them. True without unsaved changes.
bool VoiceGuard_ConfirmSave(Window* window);
// The changes are saved or given up on purpose: the autosave goes.
void VoiceGuard_Discard();
// An autosave left by a run that did not end cleanly: offered for recovery, or kept aside.
void VoiceGuard_OfferRecovery(Window* window);
// The autosave timer: writes the material when it is due.
void VoiceGuard_OnTimer();
