#include "apps/arrange/rulers.h"

#include "engine/song/master.h"

static int32_t g_start_marker = -1;
static int32_t g_end_marker = -1;
static int32_t g_selection_start;
static int32_t g_selection_end;

void Markers_Clear()
{
    g_start_marker = -1;
    g_end_marker = -1;
}

int32_t Markers_GetStart() { return g_start_marker < 0 ? 0 : g_start_marker; }
int32_t Markers_GetEnd() { return g_end_marker; }

void Selection_Set(int32_t a, int32_t b)
{
    g_selection_start = a < b ? a : b;
    g_selection_end = a < b ? b : a;
}

void Selection_Get(int32_t* start, int32_t* end)
{
    if (start) *start = g_selection_start;
    if (end) *end = g_selection_end;
}

void Selection_SelectAll()
{
    Selection_Set(0, Master_GetClock(Master_GetMeasNum(), 0, 0));
}
