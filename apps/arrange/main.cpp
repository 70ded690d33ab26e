// dvArrange's entry: start the toolkit, run the composer.
#include <cstdio>
#include <string>

#include "apps/arrange/composer.h"
#include "framework/paths.h"
#include "platform/window.h"

int main(int argc, char** argv)
{
    // One path, quoted or the whole line: the arguments joined as the line they were typed on.
    std::string command_line;
    for (int i = 1; i < argc; i++) {
        if (i > 1) command_line += ' ';
        command_line += argv[i];
    }
    char folder[PATH_SIZE] = ".";
    Folder_GetModule(folder);
    // The toolkit never sees the arguments: a file named like one of its options stays a file.
    static int toolkit_argc = 1;
    static char* toolkit_argv[] = {argv[0], nullptr};
    if (!Platform_Init(&toolkit_argc, toolkit_argv)) {
        fprintf(stderr, "dvArrange: no display to open the window on (DISPLAY or WAYLAND_DISPLAY is not set)\n");
        return 1;
    }
    return Composer_Main(folder, command_line.c_str());
}
