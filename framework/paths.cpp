/*
 * Builds paths bounded to PATH_SIZE, chooses the folders a program uses and keeps its small state
 * files. The folder records and the related file lie in g_last_folder, the marker files in
 * g_marker_folder. The caller has to set both first, usually from a folder such as Folder_MakeTemp
 * returns; while one is empty, Path_InFolder refuses and no file there is touched. Output buffers
 * are taken to hold PATH_SIZE bytes.
 */
#include "framework/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/shell.h"

static char g_last_folder[PATH_SIZE];
static char g_marker_folder[PATH_SIZE];

bool Path_Format(char* buffer, const char* format, ...)
{
    // Formatting into a separate buffer leaves `buffer` untouched on failure and lets it also be
    // one of the arguments.
    char work[PATH_SIZE];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(work, sizeof(work), format, args);
    va_end(args);
    // vsnprintf returns the length the whole text would have, so a cut shows here: 259 bytes fit,
    // 260 are refused.
    if (length < 0 || length >= PATH_SIZE) return false;
    size_t out = 0;
    for (int i = 0; work[i]; i++) {
        char c = work[i];
        // Compares with the last byte written, so a run of any length shrinks to one: "/home/u//"
        // and "x" give "/home/u///x", then "/home/u/x". A '/' next to a '\' is kept, as the two
        // differ.
        if ((c == '/' || c == '\\') && out > 0 && buffer[out - 1] == c) continue;
        buffer[out++] = c;
    }
    buffer[out] = '\0';
    return true;
}

bool Path_InFolder(char* buffer, const char* folder, const char* name)
{
    if (!folder || !*folder || !name || !*name) return false;
    return Path_Format(buffer, "%s/%s", folder, name);
}

void FileName_Sanitize(char* text)
{
    if (!text) return;
    for (char* p = text; *p; p++) {
        if (strchr("\\/:,;*?\"<>|", *p)) *p = 'x';
    }
}

bool Folder_Exists(const char* path)
{
    struct stat st{};
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool Folder_GetModule(char* path)
{
    return Shell_GetExecutableFolder(path, PATH_SIZE);
}

// mkdir -p with the user's mode.
static bool MakeFolders(const std::string& folder)
{
    if (Folder_Exists(folder.c_str())) return true;
    // Parents are made first: for "/a/b" the call for "/a" comes before mkdir. A slash at position
    // 0 ends the recursion, since the root needs no making.
    size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
    // EEXIST alone is not enough: the name may be a file.
    return mkdir(folder.c_str(), 0755) == 0 || Folder_Exists(folder.c_str());
}

bool Folder_GetInstalledData(char* path, const char* module_folder)
{
    char data[PATH_SIZE];
    if (!module_folder || !*module_folder) return false;
    // The check uses a local buffer, so a failure leaves `path` as it was. Folder_MakeTemp relies
    // on the result to tell an installed program from an unpacked one.
    if (!Path_Format(data, "%s/../share/dorvak", module_folder) || !Folder_Exists(data)) return false;
    memcpy(path, data, strlen(data) + 1);
    return true;
}

void Folder_GetStarter(char* folder, const char* module_folder, const char* name)
{
    char path[PATH_SIZE], data[PATH_SIZE];
    if (Path_Format(path, "%s/%s", module_folder, name) && Folder_Exists(path)) {
        memcpy(folder, path, PATH_SIZE);
        return;
    }
    if (Folder_GetInstalledData(data, module_folder)) {
        // An installed program's own folder (/usr/bin) holds nothing of the user's: without the
        // subfolder, the starter library itself (the demo song beside the materials).
        if (Path_Format(path, "%s/%s", data, name) && Folder_Exists(path)) memcpy(folder, path, PATH_SIZE);
        else memcpy(folder, data, PATH_SIZE);
        return;
    }
    // Neither subfolder nor shared data exists, so the program's own folder is the last choice.
    snprintf(folder, PATH_SIZE, "%s", module_folder);
}

// Beside the program only in a build or unpacked copy: an installed bin/ is shared by every user
// (and writable when root runs the program), so state never goes there.
static bool ModuleFolderHoldsState(char* base)
{
    char data[PATH_SIZE];
    // `base` is filled even when the answer is false, so the caller must then replace it, as
    // Folder_MakeTemp does in each branch that goes on.
    return Folder_GetModule(base) && access(base, W_OK) == 0 && !Folder_GetInstalledData(data, base);
}

bool Folder_MakeTemp(char* path, const char* name)
{
    char base[PATH_SIZE];
    const char* home = getenv("DORVAK_HOME");
    // A filled DORVAK_HOME settles the base. If it is too long or the folder cannot be made, the
    // call fails instead of trying the next place.
    if (home && *home) {
        if (!Path_Format(base, "%s", home)) return false;
    } else if (!ModuleFolderHoldsState(base)) {
        const char* state = getenv("XDG_STATE_HOME");
        char user_home[PATH_SIZE];
        if (state && *state) {
            if (!Path_Format(base, "%s/dorvak", state)) return false;
        } else if (Shell_GetHomeFolder(user_home, sizeof(user_home))) {
            // With the home folder "/home/u" and the name "dva_temp", the result is
            // "/home/u/.local/state/dorvak/dva_temp".
            if (!Path_Format(base, "%s/.local/state/dorvak", user_home)) return false;
        } else {
            return false;
        }
    }
    char folder[PATH_SIZE];
    if (!Path_Format(folder, "%s/%s", base, name) || !MakeFolders(folder)) return false;
    memcpy(path, folder, strlen(folder) + 1);
    return true;
}

void Folder_GetDesktop(char* path)
{
    char desktop[PATH_SIZE];
    if (Shell_GetDesktopFolder(desktop, sizeof(desktop))) memcpy(path, desktop, strlen(desktop) + 1);
}

void Folder_GetMusic(char* path)
{
    char folder[PATH_SIZE];
    // The alternatives share one buffer and are tried from left to right, so it holds the first
    // that succeeds. The home folder is taken without a check that it exists.
    if ((Shell_GetMusicFolder(folder, sizeof(folder)) && Folder_Exists(folder)) ||
        (Shell_GetDesktopFolder(folder, sizeof(folder)) && Folder_Exists(folder)) ||
        Shell_GetHomeFolder(folder, sizeof(folder))) {
        memcpy(path, folder, strlen(folder) + 1);
    }
}

void LastFolder_SetFolder(const char* folder)
{
    snprintf(g_last_folder, sizeof(g_last_folder), "%s", folder ? folder : "");
}

// The file `name` of the working folder; none while no folder is set, so a program whose working
// folder could not be made keeps nothing rather than writing at the file system's root.
bool LastFolder_Read(char* path, const char* name)
{
    char file[PATH_SIZE];
    if (!Path_InFolder(file, g_last_folder, name)) return false;
    FILE* f = fopen(file, "rb");
    if (!f) return false;
    char record[PATH_SIZE];
    size_t n = fread(record, 1, sizeof(record), f);
    fclose(f);
    // A shorter file is an incomplete record and is refused before its bytes are used.
    if (n != sizeof(record)) return false;
    record[PATH_SIZE - 1] = '\0';
    // The folder may have been removed since it was recorded. This also turns away the empty
    // record written for a path without a slash.
    if (!Folder_Exists(record)) return false;
    memcpy(path, record, strlen(record) + 1);
    return true;
}

bool LastFolder_Write(const char* path, const char* name)
{
    char record[PATH_SIZE] = {};
    snprintf(record, sizeof(record), "%s", path ? path : "");
    // "/home/u/a.mid" becomes "/home/u", while a bare "a.mid" has no folder part and leaves an
    // empty record.
    if (char* slash = strrchr(record, '/')) *slash = '\0';
    else record[0] = '\0';
    // Cutting at the slash leaves the file name behind the terminator; clearing the rest keeps it
    // out of the record, which is written whole.
    memset(record + strlen(record), 0, sizeof(record) - strlen(record));
    char file[PATH_SIZE];
    if (!Path_InFolder(file, g_last_folder, name)) return false;
    FILE* f = fopen(file, "wb");
    if (!f) return false;
    size_t n = fwrite(record, 1, sizeof(record), f);
    bool ok = fclose(f) == 0 && n == sizeof(record);
    return ok;
}

bool RelatedFile_Write(const char* path)
{
    char file[PATH_SIZE];
    if (!Path_InFolder(file, g_last_folder, "related_file.path")) return false;
    // An empty path withdraws the earlier hand-over. Success is returned even if there was no file
    // to remove.
    if (!path || !*path) {
        remove(file);
        return true;
    }
    FILE* f = fopen(file, "wb");
    if (!f) return false;
    size_t length = strlen(path);
    size_t n = fwrite(path, 1, length, f);
    return fclose(f) == 0 && n == length;
}

bool RelatedFile_Read(char* path)
{
    memset(path, 0, PATH_SIZE);
    char file[PATH_SIZE];
    if (!Path_InFolder(file, g_last_folder, "related_file.path")) return false;
    FILE* f = fopen(file, "rb");
    if (!f) return false;
    // One byte short of the buffer, so a 260-byte file still leaves a terminated path.
    size_t n = fread(path, 1, PATH_SIZE - 1, f);
    path[n] = '\0';
    fclose(f);
    return true;
}

bool CommandLine_FirstPath(const char* command_line, char* path)
{
    // Clearing the whole buffer also supplies the terminator, since the memcpy below copies only
    // the text.
    memset(path, 0, PATH_SIZE);
    if (!command_line || !*command_line) return false;
    const char* start = command_line;
    size_t length;
    // A quoted path ends at the next quote, so "/a b/c.mid" in quotes followed by more words gives
    // /a b/c.mid. Without quotes the whole line is the path, spaces and further words included.
    if (*start == '"') {
        start++;
        const char* end = strchr(start, '"');
        length = end ? static_cast<size_t>(end - start) : strlen(start);
    } else {
        length = strlen(start);
    }
    if (length > PATH_SIZE - 1) length = PATH_SIZE - 1;
    memcpy(path, start, length);
    return true;
}

void MarkerFile_SetFolder(const char* folder)
{
    snprintf(g_marker_folder, sizeof(g_marker_folder), "%s", folder ? folder : "");
}

static bool MarkerPath(const char* name, char* file)
{
    return Path_InFolder(file, g_marker_folder, name);
}

bool MarkerFile_Create(const char* name)
{
    char file[PATH_SIZE];
    if (!MarkerPath(name, file)) return false;
    // Opening for writing creates the file or empties an existing one; nothing is written, as only
    // its presence counts.
    FILE* f = fopen(file, "wb");
    if (!f) return false;
    return fclose(f) == 0;
}

bool MarkerFile_Exists(const char* name)
{
    char file[PATH_SIZE];
    if (!MarkerPath(name, file)) return false;
    // Present means that it can be opened for reading, so a marker the user may not read counts as
    // absent.
    FILE* f = fopen(file, "rb");
    if (!f) return false;
    fclose(f);
    return true;
}

void MarkerFile_Delete(const char* name)
{
    char file[PATH_SIZE];
    if (!MarkerPath(name, file)) return;
    // Read-only files are deletable here; the folder's permissions decide.
    remove(file);
}
