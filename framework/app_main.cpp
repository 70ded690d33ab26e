#include "framework/app_main.h"

#include <cstdio>

#include "platform/window.h"

AppArguments AppMain_TakeArguments(int argc, char** argv)
{
    AppArguments arguments;
    for (int i = 1; i < argc; i++) {
        if (i > 1) arguments.command_line += ' ';
        arguments.command_line += argv[i];
    }
    snprintf(arguments.module_folder, sizeof(arguments.module_folder), ".");
    Folder_GetModule(arguments.module_folder);
    return arguments;
}

bool AppMain_StartToolkit(char* program_path)
{
    // The toolkit keeps these for the whole run.
    static int toolkit_argc = 1;
    static char* toolkit_argv[] = {program_path, nullptr};
    toolkit_argv[0] = program_path;
    return Platform_Init(&toolkit_argc, toolkit_argv);
}

void AppMain_SayNoDisplay(const char* program)
{
    fprintf(stderr, "%s: no display to open the window on (DISPLAY or WAYLAND_DISPLAY is not set)\n", program);
}

int AppMain_Run(int argc, char** argv, const char* program, int (*run)(const char* module_folder,
                                                                       const char* command_line))
{
    const AppArguments arguments = AppMain_TakeArguments(argc, argv);
    if (!AppMain_StartToolkit(argv[0])) {
        AppMain_SayNoDisplay(program);
        return 1;
    }
    return run(arguments.module_folder, arguments.command_line.c_str());
}
