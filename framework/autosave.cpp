// Autosave files: writing them on time, finding a leftover, keeping declined ones aside.
#include "framework/autosave.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/base/safe_save.h"
#include "platform/dialog.h"
#include "platform/instance.h"
#include "platform/message_box.h"

namespace fs = std::filesystem;

constexpr uint32_t AUTOSAVE_MAX_SECONDS = 86400;

uint32_t Autosave_IntervalMs()
{
    const char* text = getenv("DORVAK_AUTOSAVE_SECONDS");
    if (text && *text) {
        char* end = nullptr;
        errno = 0;
        unsigned long seconds = strtoul(text, &end, 10);
        if (errno == 0 && *end == '\0' && text[0] != '-' && seconds >= 1 && seconds <= AUTOSAVE_MAX_SECONDS) {
            return static_cast<uint32_t>(seconds) * 1000u;
        }
    }
    return static_cast<uint32_t>(AUTOSAVE_DEFAULT_SECONDS) * 1000u;
}

bool Autosave_Open(Autosave* autosave, const char* folder, const char* extension)
{
    *autosave = Autosave{};
    autosave->interval_ms = Autosave_IntervalMs();
    if (!extension || strlen(extension) >= sizeof(autosave->extension)) return false;
    snprintf(autosave->extension, sizeof(autosave->extension), "%s", extension);
    char name[32];
    snprintf(name, sizeof(name), "autosave.%s", extension);
    char lock_path[PATH_SIZE];
    if (!Path_InFolder(autosave->path, folder, name) || !Path_InFolder(autosave->info_path, folder, "autosave.info") ||
        !Path_InFolder(autosave->kept_folder, folder, "autosave_kept") ||
        !Path_InFolder(lock_path, folder, "autosave.lock")) {
        return false;
    }
    if (InstanceLock_TakeFile(lock_path, &autosave->lock) != INSTANCE_LOCK_TAKEN) {
        autosave->lock = nullptr;
        return false;
    }
    autosave->active = true;
    return true;
}

void Autosave_Close(Autosave* autosave)
{
    InstanceLock_Release(autosave->lock);
    autosave->lock = nullptr;
    autosave->active = false;
}

static void ReadNote(const char* info_path, char* original_path)
{
    original_path[0] = '\0';
    FILE* file = fopen(info_path, "rb");
    if (!file) return;
    size_t length = fread(original_path, 1, PATH_SIZE - 1, file);
    fclose(file);
    original_path[length] = '\0';
    original_path[strcspn(original_path, "\n")] = '\0';
}

bool Autosave_FindLeftover(const Autosave* autosave, AutosaveLeftover* leftover)
{
    *leftover = AutosaveLeftover{};
    if (!autosave->active) return false;
    std::error_code error;
    if (!fs::is_regular_file(autosave->path, error)) return false;
    ReadNote(autosave->info_path, leftover->original_path);
    struct stat status{};
    if (stat(autosave->path, &status) == 0) leftover->when = status.st_mtime;
    return true;
}

static std::string DocumentName(const char* path, const char* untitled)
{
    const char* name = strrchr(path, '/');
    name = name ? name + 1 : path;
    return *name ? name : untitled;
}

void Autosave_Question(const AutosaveLeftover* leftover, const char* untitled, char* text, size_t size)
{
    char when[64] = "";
    struct tm local{};
    if (leftover->when && localtime_r(&leftover->when, &local)) strftime(when, sizeof(when), "%Y-%m-%d %H:%M", &local);
    snprintf(text, size, "Recover the unsaved changes of %s from %s?",
             DocumentName(leftover->original_path, untitled).c_str(), when);
}

bool Autosave_IsDue(Autosave* autosave, uint32_t now, bool modified, bool busy)
{
    if (!autosave->active || !modified) {
        autosave->changed_since = 0;
        return false;
    }
    // 0 stands for "no wait running", so a tick of 0 is taken as 1.
    if (autosave->changed_since == 0) {
        autosave->changed_since = now ? now : 1;
        return false;
    }
    return !busy && now - autosave->changed_since >= autosave->interval_ms;
}

static bool WriteNote(const char* temp_path, void* context)
{
    FILE* file = fopen(temp_path, "wb");
    if (!file) return false;
    const char* text = static_cast<const char*>(context);
    bool ok = fputs(text, file) >= 0 && fputc('\n', file) != EOF;
    return fclose(file) == 0 && ok;
}

// The title's note after a write that failed (ok false) or worked; whether it changed.
static bool UpdateNote(Autosave* autosave, bool ok, int error)
{
    char note[sizeof(autosave->note)] = "";
    if (!ok) {
        if (autosave->failing) return false;
        snprintf(note, sizeof(note), "autosave failed: %s", strerror(error ? error : EIO));
    } else if (autosave->failing) {
        snprintf(note, sizeof(note), "autosave works again");
    }
    autosave->failing = !ok;
    if (strcmp(note, autosave->note) == 0) return false;
    memcpy(autosave->note, note, sizeof(note));
    return true;
}

bool Autosave_Written(Autosave* autosave, const char* original_path, bool ok, uint32_t now, int error)
{
    autosave->changed_since = now ? now : 1;
    if (!autosave->active) return false;
    const bool changed = UpdateNote(autosave, ok, error);
    if (!ok) return changed;
    char note[PATH_SIZE];
    snprintf(note, sizeof(note), "%s", original_path ? original_path : "");
    note[strcspn(note, "\n")] = '\0';
    SafeSave_Write(autosave->info_path, WriteNote, note);
    return changed;
}

void Autosave_Remove(Autosave* autosave)
{
    autosave->changed_since = 0;
    // "works again" has been said; a failure stays said until a write works.
    if (!autosave->failing) autosave->note[0] = '\0';
    if (!autosave->active) return;
    remove(autosave->path);
    remove(autosave->info_path);
}

// Kept files are named "<yyyymmdd-hhmmss> <document>.<ext>", so their names sort by date.
static void PruneKept(const Autosave* autosave)
{
    std::error_code error;
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(autosave->kept_folder, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == std::string(".") + autosave->extension) {
            kept.push_back(entry.path());
        }
    }
    if (static_cast<int32_t>(kept.size()) <= AUTOSAVE_KEEP) return;
    std::sort(kept.begin(), kept.end());
    for (size_t i = 0; i + AUTOSAVE_KEEP < kept.size(); i++) fs::remove(kept[i], error);
}

static bool KeepAside(Autosave* autosave, const AutosaveLeftover& leftover)
{
    std::error_code error;
    fs::create_directories(autosave->kept_folder, error);
    char stamp[32] = "00000000-000000";
    struct tm local{};
    if (leftover.when && localtime_r(&leftover.when, &local)) strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    std::string name = DocumentName(leftover.original_path, "untitled");
    std::string suffix = std::string(".") + autosave->extension;
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        name.resize(name.size() - suffix.size());
    }
    char base[PATH_SIZE];
    snprintf(base, sizeof(base), "%s %s", stamp, name.c_str());
    FileName_Sanitize(base);
    // Two declined in the same second get a number rather than one replacing the other.
    fs::path target;
    for (int n = 0; n < 100; n++) {
        std::string file = n == 0 ? std::string(base) + suffix : std::string(base) + " (" + std::to_string(n) + ")" + suffix;
        target = fs::path(autosave->kept_folder) / file;
        if (!fs::exists(target, error)) break;
    }
    fs::rename(autosave->path, target, error);
    if (error) return false;
    remove(autosave->info_path);
    PruneKept(autosave);
    return true;
}

bool Autosave_KeepAside(Autosave* autosave)
{
    AutosaveLeftover leftover;
    return Autosave_FindLeftover(autosave, &leftover) && KeepAside(autosave, leftover);
}

bool Autosave_Offer(Autosave* autosave, Window* owner, const char* caption, const char* untitled,
                    AutosaveRecoverFn recover, void* context)
{
    AutosaveLeftover leftover;
    if (!Autosave_FindLeftover(autosave, &leftover)) return false;
    char question[PATH_SIZE + 128];
    Autosave_Question(&leftover, untitled, question, sizeof(question));
    if (MessageBox_Show(owner, question, caption, MESSAGEBOX_YESNO) == IDYES &&
        recover(autosave->path, leftover.original_path, context)) {
        return true;
    }
    KeepAside(autosave, leftover);
    return false;
}
