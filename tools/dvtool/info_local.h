// What the parts of `dvtool info` share: one report function per kind of file.
#pragma once

#include "tools/dvtool/input.h"
#include "tools/dvtool/report.h"

#include <string>

// Each reports the file's contents after the common "file" and "kind" lines; false, with the
// reason in *error, when the file cannot be read (nothing more is reported then).
bool InfoSong_Report(Report* report, const char* path, InputKind kind, std::string* error);
bool InfoVoice_Report(Report* report, const char* path, std::string* error);
bool InfoNoise_Report(Report* report, const char* path, std::string* error);
bool InfoWav_Report(Report* report, const char* path, std::string* error);
