// dvtool: the engine on the command line — render a song to WAV, show what a file holds, write
// a project's tune form.

#include "tools/dvtool/cli.h"
#include "tools/dvtool/commands.h"
#include "tools/dvtool/input.h"

#include <cstdio>
#include <cstring>

// Kept by hand beside the `commands` table: a new command needs a line here as well as an entry
// there.
static const char* const MAIN_HELP =
    "Usage: dvtool COMMAND [ARGUMENTS] [OPTIONS]\n"
    "\n"
    "The dorvak engine on the command line.\n"
    "\n"
    "Commands:\n"
    "  render IN OUT.wav   render a project or tune to a WAV file (OUT - for standard output),\n"
    "                      .ogg or .flac; --loop for games, --stems DIR for each unit\n"
    "  info FILE           show what a project, tune, voice, noise or WAV file holds\n"
    "  tune IN OUT         write the tune form of a project\n"
    "  midi IN OUT.mid     write a song as a standard MIDI file\n"
    "  import IN.mid OUT   build a project from a standard MIDI file\n"
    "  help [COMMAND]      show this help or a command's help\n"
    "\n"
    "Options:\n"
    "  --help      show this help; after a command, the command's help\n"
    "  --version   show the version\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 bad command line,\n"
    "130 interrupted. See dvtool(1) for more.\n";

namespace {
// `help` holds the address of the help pointer, not the text. The texts are defined elsewhere, and
// an address is a constant the table can be built from without reading them first.
struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* const* help;
};
}  // namespace

static const Command commands[] = {
    {"render", Render_Command, &RENDER_HELP},
    {"info", Info_Command, &INFO_HELP},
    {"tune", Tune_Command, &TUNE_HELP},
    {"midi", Midi_Command, &MIDI_HELP},
    {"import", Import_Command, &IMPORT_HELP},
};

// Exact, case-sensitive match; null when the name is not in the table.
static const Command* FindCommand(const char* name)
{
    for (const Command& c : commands) {
        if (std::strcmp(c.name, name) == 0) return &c;
    }
    return nullptr;
}

// For errors found before a command is chosen, so the hint names no command, unlike Cli_Usage.
// `format` must hold exactly one %s, which `arg` fills.
static int MainUsage(const char* format, const char* arg)
{
    std::fputs("dvtool: ", stderr);
    std::fprintf(stderr, format, arg);
    std::fputs("\nTry 'dvtool --help'.\n", stderr);
    return CLI_USAGE;
}

// Handles the program's own options and `help`, then hands everything else to the command named
// first. These words count only in first place: in "dvtool info --help" the option reaches the
// info command.
int main(int argc, char** argv)
{
    if (argc < 2) return MainUsage("%s", "no command given");
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        std::fputs(MAIN_HELP, stdout);
        return CLI_OK;
    }
    if (std::strcmp(first, "--version") == 0) {
        std::printf("dvtool %s\n", DVTOOL_VERSION);
        return CLI_OK;
    }
    if (std::strcmp(first, "help") == 0) {
        if (argc == 2) {
            std::fputs(MAIN_HELP, stdout);
            return CLI_OK;
        }
        const Command* command = FindCommand(argv[2]);
        // Extra words are refused too: "help render x" has argc 4 and fails even though render
        // exists.
        if (!command || argc > 3) return MainUsage("no help for '%s'", argv[2]);
        std::fputs(*command->help, stdout);
        return CLI_OK;
    }
    const Command* command = FindCommand(first);
    if (!command) return MainUsage("unknown command '%s'", first);
    // Drops the program and command names, so the command's argv[0] is its first real argument;
    // Cli_ParseRange therefore starts at index 0. For "dvtool info a.wav", argc 3 becomes 1.
    int status = command->run(argc - 2, argv + 2);
    // Runs after every command, whether it succeeded or failed; the status is kept first so that
    // it is returned unchanged.
    Input_ReleaseSong();
    return status;
}
