#include "apps/arrange/edit.h"

#include "engine/song/event_list.h"

static EventPool g_clipboard_pool;

bool Clipboard_Create(int32_t record_count)
{
    Clipboard_Release();
    return EventPool_Create(&g_clipboard_pool, record_count);
}

void Clipboard_Release()
{
    EventPool_Release(&g_clipboard_pool);
}

int32_t Clipboard_GetCapacity()
{
    return EventPool_GetSize(&g_clipboard_pool);
}
