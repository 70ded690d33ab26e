/*
 * Appends timestamped lines to one file, opening and closing it again for every write. Log_Open
 * succeeds even when the file itself cannot be opened, and each Log_Write then tries afresh. One
 * mutex guards the path and the size limit, and every public call takes it before touching them.
 */
#include "engine/base/log.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

static constexpr int LOG_PATH_SIZE = 260;
static constexpr int LOG_TEXT_SIZE = 1024;

static std::mutex g_lock;
static std::string g_path;   // empty: no log open
static int32_t g_max_bytes = 0;

static struct tm LocalNow()
{
    time_t now = time(nullptr);
    struct tm local{};
    localtime_r(&now, &local);
    return local;
}

bool Log_Open(int32_t max_bytes, const char* path_format, ...)
{
    char path[LOG_PATH_SIZE];
    va_list args;
    va_start(args, path_format);
    int length = vsnprintf(path, sizeof(path), path_format, args);
    va_end(args);
    // A cut path would name another file; refuse it instead.
    if (length < 0 || length >= LOG_PATH_SIZE) return false;

    std::lock_guard<std::mutex> lock(g_lock);
    g_path = path;
    g_max_bytes = max_bytes;
    struct tm now = LocalNow();
    if (FILE* f = fopen(g_path.c_str(), "a")) {
        fprintf(f, "%04d%02d%02d\n", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
        fclose(f);
    }
    return true;
}

// "debug.txt" → "debug_old.txt"; a name without extension just gets "_old".
static std::string OldName(const std::string& path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory: "logs.d/debug" becomes
    // "logs.d/debug_old".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "_old";
    return path.substr(0, dot) + "_old" + path.substr(dot);
}

// Needs g_lock already held and must not take it again, since std::mutex is not recursive.
static void Rotate()
{
    struct stat st{};
    if (stat(g_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    // Tested before the new line is added, so the file may go over the limit by up to one line.
    if (st.st_size <= g_max_bytes) return;
    std::string old = OldName(g_path);
    remove(old.c_str());
    rename(g_path.c_str(), old.c_str());
}

void Log_Write(const char* format, ...)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_path.empty()) return;
    Rotate();
    char text[LOG_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 1023 characters.
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    struct tm now = LocalNow();
    if (FILE* f = fopen(g_path.c_str(), "a")) {
        fprintf(f, ",%02d%02d%02d,%s\n", now.tm_hour, now.tm_min, now.tm_sec, text);
        fclose(f);
    }
}

void Log_Close()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_path.clear();
    g_max_bytes = 0;
}

bool Log_IsOpen()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return !g_path.empty();
}
