// Grabbing a note that is already there, with Shift held: a left drag that starts on a note's
// body moves it by whole division cells (in the roll also to other keys, row by row), one that
// starts on its last cell changes its length. The note under the pointer is outlined while Shift
// is held, and during the drag the outline shows where the note will land. Without Shift, or
// away from a note, the roll and the unit rows do what they always do. User-interface thread only.
#pragma once

#include <cstdint>

constexpr uint32_t NOTE_GRAB_OUTLINE_COLOR = 240 | 240 << 8 | 240 << 16;  // 0x00BBGGRR

// Offered the cursor by the dispatcher before the roll and the unit rows, while no song plays:
// takes it (focus FOCUS_NOTE_GRAB) while Shift is held over a note (the current unit's in the
// roll, the row's unit's in the unit rows) and no right press comes. A left press starts the
// grab: a move, or a resize on the note's last cell.
bool NoteGrab_Offer(int x, int y);
// While a song plays, in place of the offer: a Shift+left press on a note shows "Playing Now.."
// and changes nothing. Returns whether it did.
bool NoteGrab_RefuseWhilePlaying(int x, int y);
// The held grab: the target follows the cursor (autoscrolling the grid beyond the area's sides);
// both buttons held cancel it; the release moves or resizes the note as one undo step.
void NoteGrab_Drag(int x, int y);
// The outline of the note under the pointer, or of the grabbed note where it would land.
void NoteGrab_Draw();
