// The ruler strips' state: the play start and end markers and the selection, a clock range the
// edit operations work on. User-interface thread only.
#pragma once

#include <cstdint>

// Both play markers become none.
void Markers_Clear();
// The start marker, 0 when there is none.
int32_t Markers_GetStart();
// The end marker, −1 when there is none.
int32_t Markers_GetEnd();

// Selection = (min(a, b), max(a, b)).
void Selection_Set(int32_t a, int32_t b);
void Selection_Get(int32_t* start, int32_t* end);
// From clock 0 to the end of the song's last measure.
void Selection_SelectAll();
