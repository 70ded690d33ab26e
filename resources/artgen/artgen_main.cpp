// dorvak_artgen <folder> [--mockups]: draws every sheet into <folder>/<file>.bmp and writes one
// list per program (<folder>/arrange.list, voice.list, player.list) naming what that program
// embeds, one "name<TAB>type<TAB>path" line per resource, for dorvak_embed. With --mockups it also
// writes mock-up screens of the three programs (mockup_*.bmp) for the documentation. With --icons
// it writes only the desktop's icon theme instead: <folder>/hicolor/<n>x<n>/apps and mimetypes.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "resources/artgen/art.h"
#include "resources/artgen/desktop_icons.h"
#include "resources/artgen/mockup.h"

// Replaces any existing file and returns true only if every byte reached it. Binary mode keeps
// bytes that look like line ends unchanged. A size of 0 succeeds and leaves an empty file, which
// is what a program without resources gets as its list.
static bool WriteFile(const std::string& path, const void* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(data, 1, size, file) == size;
    // fclose stands on the left of && so that it runs even after a failed write; otherwise the
    // handle would leak. Its result counts too, because buffered data may only reach the disk
    // here.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// Prints the error itself, so callers only have to pass the failure on.
static bool WritePng(const std::string& path, const Canvas& canvas)
{
    std::vector<unsigned char> bytes = Png_Encode(canvas);
    if (WriteFile(path, bytes.data(), bytes.size())) return true;
    std::fprintf(stderr, "dorvak_artgen: cannot write %s\n", path.c_str());
    return false;
}

// Returns the process exit status: 0, or 1 at the first icon that cannot be written. Icons written
// before that stay on disk. The output folder itself must already exist, since only the levels
// below it are created.
static int WriteDesktopIcons(const std::string& folder)
{
    static const int SIZES[] = {16, 32, 48, 64, 128, 256};
    static const struct {
        ArtKind art;
        const char* name;
    } PROGRAMS[] = {{ART_ICON_ARRANGE, "org.dorvak.dvarrange"},
                    {ART_ICON_VOICE, "org.dorvak.dvvoice"},
                    {ART_ICON_PLAYER, "org.dorvak.dvplayer"}};
    static const struct {
        FileIconKind kind;
        const char* name;
    } TYPES[] = {{FILE_ICON_DVARP, "application-x-dorvak-project"},
                 {FILE_ICON_DVTUNE, "application-x-dorvak-tune"},
                 {FILE_ICON_DVVOICE, "application-x-dorvak-voice"},
                 {FILE_ICON_DVNOISE, "application-x-dorvak-noise"}};
    for (int size : SIZES) {
        const std::string base = folder + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size);
        // Parents come before children because mkdir creates one level at a time. Its result is
        // not checked: hicolor already exists from the second size on, and a directory that is
        // really missing makes the PNG write below fail.
        for (const std::string& dir : {folder + "/hicolor", base, base + "/apps", base + "/mimetypes"}) {
            mkdir(dir.c_str(), 0755);
        }
        // One canvas serves all icons of this size; both drawing functions start with Canvas_Init,
        // so no picture shows through the next.
        Canvas canvas;
        for (const auto& p : PROGRAMS) {
            Art_DrawProgramIcon(&canvas, p.art, size);
            if (!WritePng(base + "/apps/" + p.name + ".png", canvas)) return 1;
        }
        for (const auto& t : TYPES) {
            Art_DrawFileIcon(&canvas, t.kind, size);
            if (!WritePng(base + "/mimetypes/" + t.name + ".png", canvas)) return 1;
        }
    }
    return 0;
}

int main(int argc, char** argv)
{
    // The argc test comes first so that argv[2] is read only when it exists. Both flags need
    // exactly one option, so the two modes cannot be combined.
    const bool mockups = argc == 3 && std::string(argv[2]) == "--mockups";
    const bool icons = argc == 3 && std::string(argv[2]) == "--icons";
    // An unknown option also ends up here, as three arguments with neither flag set. Status 2
    // means wrong usage, 1 a failed write.
    if (argc != 2 && !mockups && !icons) {
        std::fprintf(stderr, "usage: dorvak_artgen <output folder> [--mockups | --icons]\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (icons) return WriteDesktopIcons(folder);
    // The order matters: entry p collects its lines in lists[p].
    static const struct {
        unsigned program;
        const char* list;
    } PROGRAMS[] = {{ART_ARRANGE, "arrange"}, {ART_VOICE, "voice"}, {ART_PLAYER, "player"}};
    std::string lists[3];
    for (const SheetInfo& sheet : SHEETS) {
        Canvas canvas;
        Art_Render(sheet, &canvas);
        std::vector<unsigned char> bytes = Bmp_Encode(canvas);
        // The same string goes into the lists, so a relative output folder gives relative paths
        // there.
        const std::string path = folder + "/" + sheet.file + ".bmp";
        if (!WriteFile(path, bytes.data(), bytes.size())) {
            std::fprintf(stderr, "dorvak_artgen: cannot write %s\n", path.c_str());
            return 1;
        }
        for (int p = 0; p < 3; p++) {
            // The programs field is a set of bits. A sheet used by two programs is drawn and
            // stored once but gets a line in both lists.
            if (sheet.programs & PROGRAMS[p].program) {
                lists[p] += std::string(sheet.name) + "\t" + sheet.type + "\t" + path + "\n";
            }
        }
    }
    // Written only after every bitmap has succeeded, so a failed run does not leave new lists
    // naming missing pictures.
    for (int p = 0; p < 3; p++) {
        const std::string path = folder + "/" + PROGRAMS[p].list + ".list";
        if (!WriteFile(path, lists[p].data(), lists[p].size())) {
            std::fprintf(stderr, "dorvak_artgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (mockups) {
        static const struct {
            void (*draw)(Canvas*);
            const char* file;
        } MOCKUPS[] = {{Art_MockupArrange, "mockup_arrange"},
                       {Art_MockupArrangeKeyboard, "mockup_arrange_keyboard"},
                       {Art_MockupVoice, "mockup_voice"},
                       {Art_MockupPlayer, "mockup_player"}};
        for (const auto& m : MOCKUPS) {
            // Starts at 0 x 0, where every Canvas_Put is ignored, so the draw function has to set
            // the size itself.
            Canvas canvas;
            m.draw(&canvas);
            std::vector<unsigned char> bytes = Bmp_Encode(canvas);
            const std::string path = folder + "/" + m.file + ".bmp";
            if (!WriteFile(path, bytes.data(), bytes.size())) {
                std::fprintf(stderr, "dorvak_artgen: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
