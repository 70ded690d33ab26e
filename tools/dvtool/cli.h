// What every dvtool command shares on its command line: the exit statuses, the messages on
// standard error, option scanning and number parsing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int CLI_OK = 0;
constexpr int CLI_FAILED = 1;     // the command could not do its work (a file, the song)
constexpr int CLI_USAGE = 2;      // the command line itself is wrong
constexpr int CLI_CANCELLED = 130;  // interrupted by a signal

// "dvtool COMMAND: message" on standard error; returns CLI_FAILED.
int Cli_Fail(const char* command, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same with a pointer to the command's help; returns CLI_USAGE.
int Cli_Usage(const char* command, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The arguments of one command, scanned in order. `--` ends the options; a lone `-` is an
// operand (standard output or input).
struct CliArgs {
    std::vector<std::string> args;
    size_t next = 0;
    bool options_ended = false;
};

void Cli_Start(CliArgs* cli, int argc, char** argv);
// True while arguments remain; `*arg` receives the next one and `*is_option` whether it is one.
bool Cli_Next(CliArgs* cli, std::string* arg, bool* is_option);
// The value of an option: the text after "=" in "--name=value", else the next argument. False
// when there is none.
bool Cli_Value(CliArgs* cli, const std::string& option, std::string* value);
// The option's name without "=value".
std::string Cli_OptionName(const std::string& option);

// A decimal integer that fills the whole text and fits 32 bits.
bool Cli_ParseInt(const std::string& text, int32_t* value);
