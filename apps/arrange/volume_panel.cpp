#include "apps/arrange/volume_panel.h"

#include "apps/arrange/panels.h"
#include "framework/draw.h"

constexpr Rect TOGGLE_HIDDEN = {0, 96, 144, 112};
constexpr Rect TOGGLE_VISIBLE = {0, 112, 144, 128};

void VolumePanel_Init() { Panels_SetVolumeShown(false); }
void VolumePanel_SetVisible(bool visible) { Panels_SetVolumeShown(visible); }
bool VolumePanel_IsVisible() { return Panels_IsVolumeShown(); }

void VolumePanel_DrawToggle(const Rect& client)
{
    Draw_Sprite(client.left, client.bottom - 16, Panels_IsVolumeShown() ? TOGGLE_VISIBLE : TOGGLE_HIDDEN, SLOT_UNIT);
}
