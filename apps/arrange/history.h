// The undo history: two rings of snapshots, undo and redo, for the units of the song. Only its
// lifetime is here so far; the captures come with the edit operations. User-interface thread
// only.
#pragma once

#include <cstdint>

// Allocates both rings for `unit_capacity` units (32). False when memory runs out; nothing is
// left allocated then.
bool History_Create(int32_t unit_capacity);
// Empties both rings (after a load or an initialisation).
void History_Clear();
// Frees everything; safe when never created and more than once.
void History_Release();
// Steps held in the undo and in the redo ring.
int32_t History_UndoCount();
int32_t History_RedoCount();
