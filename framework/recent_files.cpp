// The recent files list and its file.
#include "framework/recent_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/safe_save.h"

static bool Listed(const RecentFiles* recent, const char* path)
{
    for (int32_t i = 0; i < recent->count; i++) {
        if (strcmp(recent->paths[i], path) == 0) return true;
    }
    return false;
}

void RecentFiles_Load(RecentFiles* recent, const char* folder, const char* name)
{
    *recent = RecentFiles{};
    // An empty list_path is what Save tests to keep the list in memory only, so a failed path must
    // not stay behind.
    if (!folder || !*folder || !Path_InFolder(recent->list_path, folder, name)) {
        recent->list_path[0] = '\0';
        return;
    }
    FILE* file = fopen(recent->list_path, "rb");
    if (!file) return;
    std::string line;
    int c;
    // Ends one line. The size test leaves room for the terminator, and the count test keeps the
    // first entries, which are the newest.
    auto take = [&]() {
        if (!line.empty() && line.size() < PATH_SIZE && recent->count < RECENT_FILES_MAX && !Listed(recent, line.c_str())) {
            memcpy(recent->paths[recent->count++], line.c_str(), line.size() + 1);
        }
        line.clear();
    };
    while ((c = fgetc(file)) != EOF) {
        // Dropping '\r' accepts CRLF line ends. Dropping '\0' keeps line.size() equal to the C
        // string's length, which take relies on for its copy.
        if (c == '\n') take();
        else if (c != '\r' && c != '\0') line.push_back(static_cast<char>(c));
    }
    // The last line may lack a line break. After a final break the line is empty and take ignores
    // it.
    take();
    fclose(file);
}

static bool WriteList(const char* temp_path, void* context)
{
    const auto* recent = static_cast<const RecentFiles*>(context);
    FILE* file = fopen(temp_path, "wb");
    if (!file) return false;
    bool ok = true;
    for (int32_t i = 0; i < recent->count; i++) ok = ok && fprintf(file, "%s\n", recent->paths[i]) > 0;
    return fclose(file) == 0 && ok;
}

static void Save(const RecentFiles* recent)
{
    if (recent->list_path[0]) SafeSave_Write(recent->list_path, WriteList, const_cast<RecentFiles*>(recent));
}

void RecentFiles_Remove(RecentFiles* recent, const char* path)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < recent->count; i++) {
        if (strcmp(recent->paths[i], path) == 0) continue;
        // Closes the gap in place; kept never exceeds i, so no unread entry is overwritten.
        if (kept != i) memcpy(recent->paths[kept], recent->paths[i], PATH_SIZE);
        kept++;
    }
    recent->count = kept;
    Save(recent);
}

void RecentFiles_Add(RecentFiles* recent, const char* path)
{
    // A path with a line break could not be read back as one entry.
    if (!path || !*path || strlen(path) >= PATH_SIZE || strpbrk(path, "\r\n")) return;
    // The copy lets path point into recent->paths, which the memmove below overwrites.
    char entry[PATH_SIZE];
    memcpy(entry, path, strlen(path) + 1);
    // Index of the slot to be overwritten. A path found at 3 moves entries 0 to 2 down to 1 to 3;
    // a new path in a full list of 8 gives 7, so the last entry is lost.
    int32_t end = recent->count;
    for (int32_t i = 0; i < recent->count; i++) {
        if (strcmp(recent->paths[i], entry) == 0) end = i;
    }
    if (end == recent->count && end == RECENT_FILES_MAX) end--;  // the oldest drops off
    else if (end == recent->count) recent->count++;
    memmove(recent->paths[1], recent->paths[0], static_cast<size_t>(end) * PATH_SIZE);
    memcpy(recent->paths[0], entry, PATH_SIZE);
    Save(recent);
}
