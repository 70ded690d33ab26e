// The clipboard the edit operations share: its own event pool. User-interface thread only.
#pragma once

#include <cstdint>

// Creates the clipboard's pool of `record_count` events. False when memory runs out (the
// composer then runs without a clipboard).
bool Clipboard_Create(int32_t record_count);
void Clipboard_Release();
// Records the clipboard's pool holds; 0 without a clipboard.
int32_t Clipboard_GetCapacity();
