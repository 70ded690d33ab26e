/*
 * Keeps an index and a mode flag in two file-level variables; the index can outlast a drop in the
 * unit count, so reading fits it to the count again.
 */
#include "apps/arrange/editing.h"

#include "engine/song/unit.h"

static int g_current = 0;
static bool g_keyboard_mode = false;

int Editing_GetCurrentUnit()
{
    int count = Units_Count();
    if (count <= 0) return -1;
    // With 5 stored and 3 units left this gives 2, while the stored 5 stays.
    return g_current < count ? g_current : count - 1;
}

void Editing_SelectUnit(int index, bool selected)
{
    UnitRecord* unit = index < Units_Count() ? Unit_Get(index) : nullptr;
    if (!unit) return;
    g_current = index;
    unit->selected = selected ? 1 : 0;
}

void Editing_SetCurrentUnit(int index)
{
    if (index >= 0 && index < Units_Count()) g_current = index;
}

void Editing_ResetUnit() { g_current = 0; }

bool Editing_IsKeyboardMode() { return g_keyboard_mode; }
void Editing_SetKeyboardMode(bool on) { g_keyboard_mode = on; }
