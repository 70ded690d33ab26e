// dvdemo_gen <output folder>: writes the starter material library into <folder>/my_material and
// the demo song made from it as <folder>/demo.dvarp and <folder>/demo.dvtune. Run by the build.
#include "resources/demo/demo.h"

#include "engine/files/song_file.h"
#include "engine/song/song.h"

#include <filesystem>
#include <system_error>

// Writes the material files first, then builds one song from them in the engine's global song
// state and saves it in two forms; a failed step skips the later ones and makes the exit code
// nonzero.
static bool SaveSong(const std::string& path, bool as_tune)
{
    if (SongFile_Save(path.c_str(), as_tune)) return true;
    std::fprintf(stderr, "dvdemo_gen: cannot write %s: %s\n", path.c_str(), SongFile_LastError());
    return false;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dvdemo_gen <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string materials = folder + "/" + DEMO_MATERIAL_FOLDER;
    std::error_code error;
    // The return value is false for a folder that already exists, so only the error code tells a
    // real failure.
    std::filesystem::create_directories(materials, error);
    if (error) {
        std::fprintf(stderr, "dvdemo_gen: cannot create %s: %s\n", materials.c_str(), error.message().c_str());
        return 1;
    }
    if (!DemoVoices_Write(materials) || !DemoDrums_Write(materials) || !DemoSamples_Write(materials)) return 1;
    if (!Song_Create()) {
        std::fprintf(stderr, "dvdemo_gen: out of memory\n");
        return 1;
    }
    // The result is kept rather than returned at once, so the song is released after a failed
    // build or save too.
    const bool ok = DemoSong_Build(materials) && SaveSong(folder + "/" + DEMO_PROJECT_FILE, false) &&
                    SaveSong(folder + "/" + DEMO_TUNE_FILE, true);
    Song_Release();
    return ok ? 0 : 1;
}
