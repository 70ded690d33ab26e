// dvtool tune: a project's tune form, the compact copy that games and the player load.

#include "tools/dvtool/cli.h"
#include "tools/dvtool/commands.h"
#include "tools/dvtool/input.h"

#include "engine/files/song_file.h"

#include <cstdio>
#include <string>
#include <vector>

const char* const TUNE_HELP =
    "Usage: dvtool tune IN.dvarp OUT.dvtune\n"
    "\n"
    "Reads a project and writes its tune form, as the composer's tune export does: clocks on\n"
    "a grid 20 times coarser (480 clocks per beat become 24) and no unit names. OUT is\n"
    "written through a temporary file beside it and replaces it only when the whole tune\n"
    "was written.\n"
    "\n"
    "Options:\n"
    "  --help   show this help\n"
    "\n"
    "Exit status: 0 written, 1 the project could not be read or the tune not written,\n"
    "2 bad command line.\n";

static const char* const COMMAND = "tune";

int Tune_Command(int argc, char** argv)
{
    CliArgs cli;
    Cli_Start(&cli, argc, argv);
    std::vector<std::string> operands;
    std::string arg;
    bool is_option;
    while (Cli_Next(&cli, &arg, &is_option)) {
        if (!is_option) {
            operands.push_back(arg);
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(TUNE_HELP, stdout);
            return CLI_OK;
        } else {
            return Cli_Usage(COMMAND, "unknown option '%s'", arg.c_str());
        }
    }
    if (operands.size() != 2) return Cli_Usage(COMMAND, "needs a project file and an output file");
    const char* in = operands[0].c_str();
    const char* out = operands[1].c_str();

    InputKind kind;
    std::string error;
    if (!Input_Detect(in, &kind, &error)) return Cli_Fail(COMMAND, "cannot read '%s': %s", in, error.c_str());
    if (!Input_IsProject(kind))
        return Cli_Fail(COMMAND, "'%s' is not a project file (it is %s)", in,
                        kind == INPUT_UNKNOWN ? "of no known kind" : Input_KindName(kind));
    if (!Input_LoadSong(in, kind, &error)) return Cli_Fail(COMMAND, "cannot read '%s': %s", in, error.c_str());
    if (!SongFile_Save(out, true)) return Cli_Fail(COMMAND, "cannot write '%s': %s", out, SongFile_LastError());
    return CLI_OK;
}
