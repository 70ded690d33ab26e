// What every dvtool command shares on its command line: the exit statuses, the messages on
// standard error and the option parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int CLI_OK = 0;
constexpr int CLI_FAILED = 1;       // the command could not do its work (a file, the song)
constexpr int CLI_USAGE = 2;        // the command line itself is wrong
constexpr int CLI_CANCELLED = 130;  // interrupted by a signal

// "dvtool COMMAND: message" on standard error; returns CLI_FAILED.
int Cli_Fail(const char* command, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same with a pointer to the command's help; returns CLI_USAGE.
int Cli_Usage(const char* command, const char* format, ...) __attribute__((format(printf, 2, 3)));

// One option of a command: a switch (`value` and `text` null: sets *flag), a number chosen from
// `allowed` (stored in *value) or a text (`text` set: stored there), given as "--name N" or
// "--name=N".
struct CliOption {
    const char* name;        // "--json"
    const char* short_name;  // "-q", or null
    bool* flag;
    int32_t* value;
    const int32_t* allowed;
    int32_t allowed_count;
    std::string* text = nullptr;
};

// The command line of one command (the arguments after its name). `--help` or `-h` prints
// `help` and sets *help_shown; `--` ends the options; a lone `-` is an operand. Returns CLI_OK,
// or CLI_USAGE after a message for an unknown option, a bad value, too many operands ("too many
// arguments") or too few (`operands_wanted` names them: "needs ...").
int Cli_Parse(int argc, char** argv, const char* command, const char* help, const CliOption* options,
              size_t option_count, std::vector<std::string>* operands, size_t operand_count,
              const char* operands_wanted, bool* help_shown);
// The same for a command that takes `operand_min` to `operand_max` operands.
int Cli_ParseRange(int argc, char** argv, const char* command, const char* help, const CliOption* options,
                   size_t option_count, std::vector<std::string>* operands, size_t operand_min,
                   size_t operand_max, const char* operands_wanted, bool* help_shown);

// A decimal integer that fills the whole text and fits 32 bits.
bool Cli_ParseInt(const std::string& text, int32_t* value);
