#include "framework/audio_messages.h"

#include "engine/audio/audio_out.h"
#include "platform/message_box.h"

// The output stops on the user-interface thread, where a box may be shown.
static void ShowBox(const char* text, const char* caption)
{
    MessageBox_Show(nullptr, text, caption, MESSAGEBOX_OK);
}

void AudioMessages_Install() { AudioOut_SetMessageHandler(ShowBox); }
