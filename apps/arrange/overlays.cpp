/*
 * Draws the note outline first, so the playhead lands on top.
 */
#include "apps/arrange/overlays.h"

#include "apps/arrange/note_grab.h"
#include "apps/arrange/playhead.h"

void Overlays_Draw()
{
    NoteGrab_Draw();
    Playhead_Draw();
}
