// Entry of the voice editor tests.
#include "apps/voice/voice_editor.h"
#include "tests/apps/app_test_main.h"

int VoiceCrashChild(int argc, char** argv);

int main(int argc, char** argv)
{
    return AppTests_Main(
        argc, argv, "dvvoice",
        [](const char* module, const char* line) {
            // The result is kept across Voice_Shutdown, which runs whatever Voice_Start returned;
            // VOICE_HANDED_OVER is the one value reported as true.
            int result = Voice_Start(module, line);
            Voice_Shutdown();
            return result == VOICE_HANDED_OVER;
        },
        VoiceCrashChild);
}
