/*
 * Both functions pack their arguments into a FileBoxRequest and return the answer of FileBox_Run.
 */
#include "framework/file_dialog.h"

#include "framework/paths.h"
#include "platform/message_box.h"

bool FileDialog_Open(Window* owner, char* path, const char* initial_folder, const char* title,
                     const char* default_extension, const char* filter)
{
    // The final false asks for opening; FileDialog_Save passes true, and null for the starting
    // folder.
    FileBoxRequest request{owner, path, PATH_SIZE, initial_folder, title, default_extension, filter, false};
    return FileBox_Run(&request);
}

bool FileDialog_Save(Window* owner, char* path, const char* title, const char* default_extension,
                     const char* filter)
{
    FileBoxRequest request{owner, path, PATH_SIZE, nullptr, title, default_extension, filter, true};
    return FileBox_Run(&request);
}
