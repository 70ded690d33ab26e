#include "apps/arrange/panels.h"

#include "framework/scroll_bar.h"

static PanelsLayout g_layout;
static ScrollBar g_unit_scroll;
static bool g_ready = false;
static bool g_volume_shown = true;

bool Panels_LoadSheets() { return true; }
void Panels_Init(Window*) { g_ready = true; }
bool Panels_IsReady() { return g_ready; }
void Panels_Reset() { g_ready = false; }
void Panels_Layout(const Rect& client) { g_layout.client = client; }
const PanelsLayout& Panels_GetLayout() { return g_layout; }
void Panels_SetVolumeShown(bool shown) { g_volume_shown = shown; }
bool Panels_IsVolumeShown() { return g_volume_shown; }
void Panels_SetMuteShown(bool) {}
void Panels_SetProjectCommand(void (*)(Window*)) {}
void Panels_SetAddUnitCommand(bool (*)(Window*)) {}
void Number_Draw(int, int, int, int) {}
void ProjectName_Render() {}
void UnitNames_Render(int) {}
bool UnitNames_GetImage(int, int*, Rect*) { return false; }
int Unit_GetCurrent() { return -1; }
void Unit_Select(int, bool) {}
void UnitList_CentreOnCurrent() {}
ScrollBar* UnitList_GetScrollBar() { return &g_unit_scroll; }
bool ControlPanel_Pointer(int, int) { return false; }
bool ProjectButton_Pointer(int, int) { return false; }
bool TabPanel_Pointer(int, int) { return false; }
void Panels_DrawSeparators() {}
void UnitList_Draw() {}
void ControlPanel_Draw() {}
void TabPanel_Draw() {}
void Panels_DrawCorners() {}
