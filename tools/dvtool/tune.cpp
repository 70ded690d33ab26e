// dvtool tune: a project's tune form, the compact copy that games and the player load.

#include "tools/dvtool/cli.h"
#include "tools/dvtool/commands.h"
#include "tools/dvtool/input.h"
#include "tools/dvtool/output.h"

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
    "was written. OUT may be - for standard output (not a terminal); it may not be IN.\n"
    "\n"
    "Options:\n"
    "  --help   show this help\n"
    "\n"
    "Exit status: 0 written, 1 the project could not be read or the tune not written,\n"
    "2 bad command line.\n";

static const char* const COMMAND = "tune";

// Each step returns its own status on failure, so the song is written only after the command line,
// the output path and the input have all passed.
int Tune_Command(int argc, char** argv)
{
    std::vector<std::string> operands;
    bool help_shown;
    int status = Cli_Parse(argc, argv, COMMAND, TUNE_HELP, nullptr, 0, &operands, 2,
                           "a project file and an output file", &help_shown);
    // Help ends here too, with CLI_OK, before operands is indexed.
    if (status != CLI_OK || help_shown) return status;
    // Both pointers refer to strings owned by operands, which must stay unchanged while they are
    // in use.
    const char* in = operands[0].c_str();
    const char* out = operands[1].c_str();
    bool to_stdout;
    // Checked before the project is loaded, so a refused output costs no reading; to_stdout also
    // picks the writer further down.
    status = Output_Check(COMMAND, operands[0], operands[1], &to_stdout);
    if (status != CLI_OK) return status;

    InputKind kind;
    status = Input_Require(COMMAND, in, Input_IsProject, "a project", &kind);
    if (status != CLI_OK) return status;
    std::string error;
    // No song object comes back: the engine holds the loaded song itself, which is why the write
    // calls below take none.
    if (!Input_LoadSong(in, kind, &error)) return Cli_Fail(COMMAND, "cannot read '%s': %s", in, error.c_str());
    bool written = to_stdout ? SongFile_WriteStream(stdout, true) : SongFile_Save(out, true);
    if (written) return CLI_OK;
    // The writers return only a bool, so the cause is fetched from the last-error state before any
    // other SongFile call.
    std::string reason = Output_Reason(SongFile_LastError(), SongFile_LastSystemError());
    if (to_stdout) return Cli_Fail(COMMAND, "cannot write to standard output: %s", reason.c_str());
    return Cli_Fail(COMMAND, "cannot write '%s': %s", out, reason.c_str());
}
