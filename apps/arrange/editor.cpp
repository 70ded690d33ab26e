#include "apps/arrange/editor.h"

static PointerState g_pointer;

void Editor_Reset() { g_pointer = PointerState{}; }
PointerState* Editor_GetPointer() { return &g_pointer; }
bool Editor_Dispatch(int, int, bool) { return false; }
