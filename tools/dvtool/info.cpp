// dvtool info: what a project, tune, voice, noise or WAV file holds.

#include "tools/dvtool/cli.h"
#include "tools/dvtool/commands.h"
#include "tools/dvtool/info_local.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

const char* const INFO_HELP =
    "Usage: dvtool info FILE [--json]\n"
    "\n"
    "Shows what a file holds. The kind is told by the file's contents, not by its name:\n"
    "  project (.dvarp), tune (.dvtune)  name, comment, timing (beats per measure, tempo,\n"
    "        clocks per beat), measures (count, repeat, last, where playback ends), length\n"
    "        in seconds, delays and overdrives, and each unit with its name, material kind,\n"
    "        group, voice count, basic key and event counts per kind\n"
    "  voice (.dvvoice)   the basic key and each voice: key, volume, pan, tuning, flags, wave\n"
    "        type, wave point count and resolution, envelope\n"
    "  noise (.dvnoise)   the length and each noise unit: envelope, pan and its tone, pitch\n"
    "        and level oscillators\n"
    "  WAV                channels, bits, sample rate, frames and seconds\n"
    "\n"
    "Options:\n"
    "  --json   print the same as one JSON object, for programs\n"
    "  --help   show this help\n"
    "\n"
    "Exit status: 0 shown, 1 the file could not be read or is of no known kind,\n"
    "2 bad command line.\n";

static const char* const COMMAND = "info";

// Runs in stages that each end the command on failure: parse the arguments, find the file's kind,
// build the whole report in memory, then copy it to standard output.
int Info_Command(int argc, char** argv)
{
    bool json = false;
    const CliOption options[] = {{"--json", nullptr, &json, nullptr, nullptr, 0}};
    std::vector<std::string> operands;
    bool help_shown;
    int status = Cli_Parse(argc, argv, COMMAND, INFO_HELP, options, 1, &operands, 1, "exactly one file", &help_shown);
    // A help request ends the command here too, so operands[0] below is read only after a
    // successful parse without help.
    if (status != CLI_OK || help_shown) return status;
    const char* path = operands[0].c_str();

    InputKind kind;
    // Input_Require has already printed its own message when it fails, so its status is passed on
    // without another one.
    status = Input_Require(COMMAND, path, Input_IsKnown, "a project, tune, voice, noise or WAV", &kind);
    if (status != CLI_OK) return status;
    std::string error;

    // The report goes to a buffer first, so that a file that fails half-way prints nothing but
    // the error (and never half a JSON document).
    char* text = nullptr;
    size_t size = 0;
    FILE* buffer = open_memstream(&text, &size);
    if (!buffer) return Cli_Fail(COMMAND, "out of memory");
    Report report;
    Report_Start(&report, buffer, json);
    Report_Text(&report, "file", path, std::strlen(path));
    Report_Word(&report, "kind", Input_KindName(kind));
    bool ok = false;
    switch (kind) {
    case INPUT_PROJECT:
    case INPUT_OLD_PROJECT:
    case INPUT_TUNE: ok = InfoSong_Report(&report, path, kind, &error); break;
    case INPUT_VOICE: ok = InfoVoice_Report(&report, path, &error); break;
    case INPUT_NOISE: ok = InfoNoise_Report(&report, path, &error); break;
    case INPUT_WAV: ok = InfoWav_Report(&report, path, &error); break;
    // Input_IsKnown has already refused this kind above; if it did arrive here, ok would stay
    // false and the command would fail.
    case INPUT_UNKNOWN: break;
    }
    if (ok) Report_Finish(&report);
    // The close must come before the buffer is used: open_memstream brings text and size up to
    // date only on a flush or close. Closing does not free text, which stays ours until the free
    // below.
    std::fclose(buffer);
    // Cleared so that an old error is not blamed on the write. If the write fails without setting
    // errno, the reason falls back to EIO. It is saved before free, which may change errno.
    errno = 0;
    bool written = ok && std::fwrite(text, 1, size, stdout) == size && std::fflush(stdout) == 0;
    int reason = errno ? errno : EIO;
    std::free(text);
    if (!ok) return Cli_Fail(COMMAND, "cannot read '%s': %s", path, error.c_str());
    if (!written) return Cli_Fail(COMMAND, "cannot write to standard output: %s", std::strerror(reason));
    return CLI_OK;
}
