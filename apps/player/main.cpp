// dvPlayer's entry: load the engine library, start the toolkit, run the player.
#include <cstdio>

#include "apps/player/dorvak_link.h"
#include "apps/player/player.h"
#include "framework/app_main.h"
#include "platform/message_box.h"

// A lone --help or --version is answered before the library or a display is needed. Player_Main
// has released the engine by the time it returns, so the library can be unloaded after it.
int main(int argc, char** argv)
{
    if (argc == 2) {
        int status = Player_CommandLineOption(argv[1]);
        if (status >= 0) return status;
    }
    const AppArguments arguments = AppMain_TakeArguments(argc, argv);
    char error[1024];
    bool linked = DorvakLink_Load(arguments.module_folder, error, sizeof(error));
    bool display = AppMain_StartToolkit(argv[0]);
    // A failed load is reported here, not where it happens, because the message box needs the
    // toolkit started.
    if (!linked) {
        fprintf(stderr, "dvPlayer: %s\n", error);
        if (display) MessageBox_Show(nullptr, error, "dorvak Player", MESSAGEBOX_OK);
        return 1;
    }
    if (!display) {
        AppMain_SayNoDisplay("dvPlayer");
        DorvakLink_Release();
        return 1;
    }
    int code = Player_Main(arguments.module_folder, arguments.command_line.c_str());
    DorvakLink_Release();
    return code;
}
