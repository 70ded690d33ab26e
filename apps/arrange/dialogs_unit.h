// A unit's settings dialog ("DLG_UNIT_PCM", "DLG_UNIT_DVV" or "DLG_UNIT_DVN" by its material) and
// the unit menu's EDIT command around it. User-interface thread only.
#pragma once

#include <cstdint>

struct Window;

constexpr int32_t UNIT_KEY_MIN = 21;   // basic key in semitones
constexpr int32_t UNIT_KEY_MAX = 108;
constexpr int32_t UNIT_KEY_STEP = 12;  // "+" and "-"
constexpr float UNIT_CORRECT_MAX = 256.0f;
constexpr float UNIT_CORRECT_UNREADABLE = 1.0f;

// Shows the dialog of the unit at `index` and stores what Ok accepts: name (16 bytes at a whole
// character), group below the group count ("group"), correct made positive and at most 256
// ("correct" for nan, infinity, or 0 with Beat Fit), basic key brought into 21 to 108, and for
// PCM and noise units Loop, Smooth and Beat Fit. Returns whether Ok closed it; false at once for a
// slot without a unit.
bool UnitDialog_Run(Window* owner, int32_t index);
// Unit menu EDIT: refused while playing; after Ok the unit's name is drawn again, its pitch steps
// follow the new key and correct, and the project is marked modified. Returns whether it ran.
bool UnitDialog_Edit(int32_t index);
