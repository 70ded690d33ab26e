#include "engine/base/safe_save.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

// Creates an empty file that did not exist before, beside `path`; returns its name, or "" with
// errno saying why.
static std::string CreateTemporaryBeside(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    auto now = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    fs::path target(path);
    std::string stem = target.filename().string();
    for (int attempt = 0; attempt < 100; attempt++) {
        fs::path temp = target.parent_path() /
                        ("." + stem + ".tmp" + std::to_string(now % 1000000007ULL) + "-" +
                         std::to_string(counter.fetch_add(1)));
        // "x": fails when the name exists, so another writer's file is never taken over.
        if (std::FILE* f = std::fopen(temp.string().c_str(), "wbx")) {
            std::fclose(f);
            return temp.string();
        }
        int reason = errno;
        if (reason == EEXIST) continue;
        errno = reason;
        return {};  // the folder is not writable
    }
    errno = EEXIST;
    return {};
}

std::string SafeSave_Target(const char* path)
{
    fs::path target(path ? path : "");
    // Each link is followed by hand, so that a link to a file not made yet names that file.
    for (int hop = 0; hop < 40; hop++) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec))) return target.string();
        fs::path next = fs::read_symlink(target, ec);
        if (ec) return target.string();
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target.string();
}

bool SafeSave_IsDeviceOrPipe(const char* path)
{
    std::error_code ec;
    fs::file_status status = fs::status(SafeSave_Target(path), ec);
    return !ec && fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
}

bool SafeSave_Write(const char* path, SafeSave_Writer writer, void* context)
{
    if (!path || !*path || !writer) {
        errno = EINVAL;
        return false;
    }
    // Through a link the file it names is replaced, the link stays; a device or a pipe cannot be
    // replaced by a file, so it is written as it is.
    const std::string target = SafeSave_Target(path);
    path = target.c_str();
    if (SafeSave_IsDeviceOrPipe(path)) {
        errno = 0;
        if (writer(path, context)) return true;
        if (errno == 0) errno = EIO;
        return false;
    }
    std::string temp = CreateTemporaryBeside(path);
    if (temp.empty()) return false;

    std::error_code ec;
    errno = 0;
    bool ok = writer(temp.c_str(), context);
    int reason = errno;
    if (ok) {
        fs::file_status old = fs::status(path, ec);
        if (!ec && fs::is_regular_file(old)) {
            fs::permissions(temp, old.permissions(), ec);
        } else {
            // A new file gets the usual permissions a program's files have, not the temporary's.
            fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write |
                                      fs::perms::group_read | fs::perms::others_read, ec);
        }
        ec.clear();
        fs::rename(temp, path, ec);
        ok = !ec;
        reason = ec.value();
    }
    if (!ok) {
        fs::remove(temp, ec);
        // A writer that failed without a system error (bad data, say) gives EIO.
        errno = reason != 0 ? reason : EIO;
    }
    return ok;
}
