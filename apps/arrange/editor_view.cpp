#include "apps/arrange/editor_view.h"

#include "framework/scroll_bar.h"

static ScrollBar g_horizontal;
static ScrollBar g_keyboard;
static int g_zoom = 1;
static int g_division = 2;
static bool g_keyboard_mode = false;
static int g_tool = VIEW_TOOL_PENCIL;

void View_Init() {}
void View_ApplyZoom() {}
void View_SetZoom(int level) { g_zoom = level; }
void View_ZoomStep(bool) {}
void View_SetDivision(int index) { g_division = index; }
int View_GetZoom() { return g_zoom; }
int View_GetDivision() { return g_division; }
int View_GetPixelsPerBeat() { return 48; }
int View_GetDivisionsPerBeat() { return 4; }
int View_GetHoverBeat() { return 0; }
void View_ResetScroll() {}
ScrollBar* View_GetHorizontalScrollBar() { return &g_horizontal; }
ScrollBar* View_GetKeyboardScrollBar() { return &g_keyboard; }
bool View_IsKeyboardMode() { return g_keyboard_mode; }
void View_SetKeyboardMode(bool on) { g_keyboard_mode = on; }
int View_GetTool() { return g_tool; }
void View_SetTool(int tool) { g_tool = tool; }
void Keyboard_CentreOnUnit() {}
bool Editor_Hover(int, int) { return false; }
int View_ClockToX(int) { return 0; }
int View_XToClock(int) { return 0; }
void View_DrawGridBackground() {}
void View_DrawGridLines() {}
void View_DrawRoll() {}
void View_DrawUnitRows() {}
void View_DrawNoteBars() {}
void View_DrawFeedback() {}
