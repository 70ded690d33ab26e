// Entry of the player tests; the second start runs on the fake library.
#include "apps/player/dorvak_link.h"
#include "apps/player/player.h"
#include "tests/apps/app_test_main.h"
#include "tests/apps/player/fake_dorvak.h"

int main(int argc, char** argv)
{
    return AppTests_Main(argc, argv, "dvplayer", [](const char* module, const char* line) {
        DorvakLink_Use(Fake_Api());
        int result = Player_Start(module, line);
        Player_Shutdown();
        return result == PLAYER_HANDED_OVER;
    });
}
