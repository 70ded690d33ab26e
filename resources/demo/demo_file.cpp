/*
 * Adapts a writer that takes an open file to SafeSave_Write's path callback, carrying the writer
 * and its context through one opaque pointer.
 */
#include "resources/demo/demo.h"

#include "engine/base/safe_save.h"

namespace {
struct SaveJob {
    bool (*write)(FILE* file, const void* context);
    const void* context;
};
}  // namespace

static bool WriteTemporary(const char* temp_path, void* context)
{
    const SaveJob* job = static_cast<const SaveJob*>(context);
    FILE* file = std::fopen(temp_path, "wb");
    if (!file) return false;
    bool ok = job->write(file, job->context);
    // fclose stands first so the file is closed even after a failed write; its result counts
    // because buffered data may fail only here.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

bool DemoFile_Save(const std::string& path, bool (*write)(FILE* file, const void* context),
                   const void* context)
{
    SaveJob job{write, context};
    if (SafeSave_Write(path.c_str(), WriteTemporary, &job)) return true;
    std::fprintf(stderr, "dvdemo_gen: cannot write %s\n", path.c_str());
    return false;
}
