// Entry of the composer tests.
#include "apps/arrange/composer.h"
#include "tests/apps/app_test_main.h"

int ComposerCrashChild(int argc, char** argv);

int main(int argc, char** argv)
{
    return AppTests_Main(
        argc, argv, "dvarrange",
        [](const char* module, const char* line) {
            // Shutdown runs whatever the start returned; only COMPOSER_HANDED_OVER gives true, so
            // a start that becomes the running composer itself (COMPOSER_RUNNING) gives false.
            int result = Composer_Start(module, line);
            Composer_Shutdown();
            return result == COMPOSER_HANDED_OVER;
        },
        ComposerCrashChild);
}
