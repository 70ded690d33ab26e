// The user's folders and the desktop's volume control.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/shell.h"

// Finds the folders of the executable, desktop, music, home and runtime files, and starts a volume
// mixer. Each folder lookup builds a string and ends in Copy, which writes the path with its
// terminating null, or returns false and leaves the caller's buffer untouched when the path is
// empty or does not fit. No state is kept between calls.
static bool Copy(const std::string& text, char* path, size_t size)
{
    if (!path || text.empty() || text.size() >= size) return false;
    memcpy(path, text.c_str(), text.size() + 1);
    return true;
}

static std::string WithoutTrailingSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool Shell_GetExecutableFolder(char* path, size_t size)
{
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return false;
    // readlink adds no terminating null, so the string takes its length from n.
    std::string exe(buffer, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return false;
    // For /app the slash is at 0 and substr would give an empty string, which Copy refuses; hence
    // the explicit root.
    return Copy(slash == 0 ? std::string("/") : exe.substr(0, slash), path, size);
}

bool Shell_GetDesktopFolder(char* path, size_t size)
{
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return Copy(WithoutTrailingSlash(desktop.toStdString()), path, size);
}

bool Shell_GetMusicFolder(char* path, size_t size)
{
    QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return Copy(WithoutTrailingSlash(music.toStdString()), path, size);
}

bool Shell_GetHomeFolder(char* path, size_t size)
{
    const char* home = getenv("HOME");
    // A HOME that is set but empty counts as unset.
    std::string folder = home && *home ? home : QDir::homePath().toStdString();
    return Copy(WithoutTrailingSlash(folder), path, size);
}

// A folder that only this user can enter: owned by us, not a link, no access for group or others.
static bool IsPrivateFolder(const std::string& folder)
{
    struct stat st{};
    // lstat describes a link itself, so a link to a folder fails S_ISDIR.
    if (lstat(folder.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool Shell_GetRuntimeFolder(char* path, size_t size)
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    // The slash must go before the check: with one at the end, lstat would follow a link.
    if (runtime && *runtime && IsPrivateFolder(WithoutTrailingSlash(runtime))) {
        return Copy(WithoutTrailingSlash(runtime), path, size);
    }
    std::string folder = "/tmp/dorvak-" + std::to_string(getuid());
    // An existing folder is accepted here, but it must still pass IsPrivateFolder.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (!IsPrivateFolder(folder)) return false;
    return Copy(folder, path, size);
}

bool Shell_OpenVolumeControl()
{
    static const char* const kMixers[][2] = {
        {"pavucontrol", nullptr},
        {"pavucontrol-qt", nullptr},
        {"pwvucontrol", nullptr},
        {"gnome-control-center", "sound"},
        {"systemsettings", "kcm_pulseaudio"},
        {"xfce4-mixer", nullptr},
        {"kmix", nullptr},
    };
    for (const auto& mixer : kMixers) {
        QString program = QStandardPaths::findExecutable(QString::fromUtf8(mixer[0]));
        if (program.isEmpty()) continue;
        QStringList arguments;
        if (mixer[1]) arguments << QString::fromUtf8(mixer[1]);
        // A mixer that is installed but fails to start gives way to the next.
        if (QProcess::startDetached(program, arguments)) return true;
    }
    return false;
}
