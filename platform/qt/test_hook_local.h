// The installed test handlers, for the dialog, message box and file dialog code.
#pragma once

#include "platform/test_hook.h"

const DialogHandler& TestHook_GetDialogHandler();
const MessageBoxHandler& TestHook_GetMessageBoxHandler();
const FileBoxHandler& TestHook_GetFileBoxHandler();
