// dvPlayer's entry: load the engine library, start the toolkit, run the player.
#include <cstdio>
#include <string>

#include "apps/player/dorvak_link.h"
#include "apps/player/player.h"
#include "framework/paths.h"
#include "platform/message_box.h"
#include "platform/window.h"

int main(int argc, char** argv)
{
    if (argc == 2) {
        int status = Player_CommandLineOption(argv[1]);
        if (status >= 0) return status;
    }
    // One path, quoted or the whole line: the arguments joined as the line they were typed on.
    std::string command_line;
    for (int i = 1; i < argc; i++) {
        if (i > 1) command_line += ' ';
        command_line += argv[i];
    }
    char folder[PATH_SIZE] = ".";
    Folder_GetModule(folder);
    char error[1024];
    bool linked = DorvakLink_Load(folder, error, sizeof(error));

    // The toolkit never sees the arguments: a file named like one of its options stays a file.
    static int toolkit_argc = 1;
    static char* toolkit_argv[] = {argv[0], nullptr};
    bool display = Platform_Init(&toolkit_argc, toolkit_argv);
    if (!linked) {
        fprintf(stderr, "dvPlayer: %s\n", error);
        if (display) MessageBox_Show(nullptr, error, "dorvak Player", MESSAGEBOX_OK);
        return 1;
    }
    if (!display) {
        fprintf(stderr, "dvPlayer: no display to open the window on (DISPLAY or WAYLAND_DISPLAY is not set)\n");
        DorvakLink_Release();
        return 1;
    }
    int code = Player_Main(folder, command_line.c_str());
    DorvakLink_Release();
    return code;
}
