/*
 * Stops a save to a device or pipe before it starts, showing the caller's message.
 */
#include "framework/save_target.h"

#include "engine/base/safe_save.h"
#include "framework/language.h"

bool SaveTarget_Refuse(Window* owner, const char* path, const char* message)
{
    if (!SafeSave_IsDeviceOrPipe(path)) return false;
    Message_ShowReason(owner, message, SAVE_TARGET_NOT_REGULAR, "error");
    return true;
}
