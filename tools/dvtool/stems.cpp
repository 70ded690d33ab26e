// dvtool render --stems: one file per unit and the mix, all of one length, so that a game can
// fade parts in and out over the same loop.
#include "tools/dvtool/cli.h"
#include "tools/dvtool/input.h"
#include "tools/dvtool/output.h"
#include "tools/dvtool/render_job.h"
#include "tools/dvtool/render_local.h"
#include "tools/dvtool/text_out.h"

#include "engine/song/unit.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

static const char* const COMMAND = "render";

// "NN-name.wav" for unit `index`, "NN.wav" for a unit without a name.
static std::string FileName(int32_t index, const char* name, size_t name_size)
{
    char number[16];
    std::snprintf(number, sizeof number, "%02d", static_cast<int>(index));
    std::string file = number;
    size_t length = strnlen(name, name_size);
    if (length > 0) file += '-';
    // The name comes from the song file: nothing in it may reach outside the folder or confuse a
    // shell. Letters, digits and well-formed UTF-8 stay; anything else becomes '_'.
    const auto* bytes = reinterpret_cast<const unsigned char*>(name);
    for (size_t i = 0; i < length;) {
        unsigned char c = bytes[i];
        if (c >= 0x80) {
            size_t n = TextOut_Utf8Length(bytes + i, length - i);
            if (n > 0) {
                file.append(name + i, n);
                i += n;
                continue;
            }
        }
        bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                     c == '_' || c == '+';
        file += plain ? static_cast<char>(c) : '_';
        i++;
    }
    return file + ".wav";
}

// Makes the folder when it is missing (not its parents).
static int MakeFolder(const std::string& folder)
{
    struct stat info;
    if (stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return CLI_OK;
        return Cli_Fail(COMMAND, "cannot write into '%s': not a directory", folder.c_str());
    }
    if (mkdir(folder.c_str(), 0777) == 0) return CLI_OK;
    return Cli_Fail(COMMAND, "cannot make '%s': %s", folder.c_str(), std::strerror(errno));
}

int Stems_Command(const RenderOptions& options)
{
    InputKind kind;
    int status = Input_Require(COMMAND, options.in.c_str(), Input_IsSong, "a project or tune", &kind);
    if (status != CLI_OK) return status;
    std::string error;
    if (!Input_LoadSong(options.in.c_str(), kind, &error))
        return Cli_Fail(COMMAND, "cannot read '%s': %s", options.in.c_str(), error.c_str());
    SampleRequest request = SampleRequest_ForSong(options.channels, options.rate, options.bits);
    status = Render_CheckDelays(options.in, request);
    if (status != CLI_OK) return status;
    status = MakeFolder(options.stems);
    if (status != CLI_OK) return status;

    RenderJob job;
    job.request = request;
    job.loop = options.loop;
    // Every stem follows the mix's loop, so that they stay aligned however long a game plays.
    if (job.loop && !RenderJob_FindLoop(request, &job.layout))
        return Cli_Fail(COMMAND, "cannot render '%s': the song has no loop to play", options.in.c_str());
    int64_t bytes = RenderJob_FrameCount(&job) * options.channels * options.bits / 8;
    if (bytes + 200 > INT32_MAX)
        return Cli_Fail(COMMAND, "'%s' lasts too long for a WAV file at this format", options.in.c_str());

    struct Stem {
        std::string path;
        int32_t unit;
    };
    std::vector<Stem> stems;
    std::string folder = options.stems.back() == '/' ? options.stems : options.stems + "/";
    for (int32_t i = 0; i < Units_Count(); i++) {
        const UnitRecord* unit = Unit_Get(i);
        if (unit) stems.push_back({folder + FileName(i, unit->name, sizeof unit->name), i});
    }
    stems.push_back({folder + "mix.wav", -1});
    for (const Stem& stem : stems) {
        bool to_stdout;
        status = Output_Check(COMMAND, options.in, stem.path, &to_stdout);
        if (status != CLI_OK) return status;
    }

    for (const Stem& stem : stems) {
        job.request = request;
        job.request.only_unit = stem.unit;
        ProgressBar bar;
        Render_Start(options, &job.request, &bar, false);
        int32_t result = RenderJob_Write(&job, stem.path, nullptr, Render_InterruptRequested);
        if (bar.shown >= 0) std::fputc('\n', stderr);
        status = Render_Report(options.in, stem.path, result, job.system_error, job.encoder_error);
        if (status != CLI_OK) return status;
    }
    return CLI_OK;
}
