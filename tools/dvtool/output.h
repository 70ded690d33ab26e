// Where a dvtool command writes: a file, replaced only once the whole output is written, or
// standard output for "-". Checked before any work, so that a refusal touches nothing and says
// why.
#pragma once

#include <string>

// Checks the output `out` of `command`, which reads `in`: "-" is standard output (refused when it
// is a terminal, since the output is binary); a folder, a folder we cannot write into, and the
// input itself (by any name: a link, "./" in front) are refused. Sets *to_stdout. Returns CLI_OK,
// or CLI_FAILED / CLI_USAGE after the message.
int Output_Check(const char* command, const std::string& in, const std::string& out, bool* to_stdout);

// "message: the system's reason" for errno `error`; the message alone when `error` is 0.
std::string Output_Reason(const char* message, int error);
