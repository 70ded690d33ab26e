/*
 * Turns a command's arguments into typed settings and operands, and reports what goes wrong on
 * standard error. A command describes its options in a table of pointers to its own variables; the
 * parser walks the arguments once, looks each option up in that table and writes straight through
 * the pointers. Failures return an exit status the command can pass on as its own result.
 */
#include "tools/dvtool/cli.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Shared by both reporters, which own `args` and call va_end themselves. Only a usage error adds
// the hint about --help.
static int Message(int status, const char* command, const char* format, va_list args)
{
    std::fprintf(stderr, "dvtool %s: ", command);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    if (status == CLI_USAGE) std::fprintf(stderr, "Try 'dvtool %s --help'.\n", command);
    return status;
}

int Cli_Fail(const char* command, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int status = Message(CLI_FAILED, command, format, args);
    va_end(args);
    return status;
}

int Cli_Usage(const char* command, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int status = Message(CLI_USAGE, command, format, args);
    va_end(args);
    return status;
}

// Names match whole, without abbreviations. A null short name is tested first because a
// std::string must not be compared with null.
static const CliOption* FindOption(const CliOption* options, size_t count, const std::string& name)
{
    for (size_t i = 0; i < count; i++) {
        if (name == options[i].name || (options[i].short_name && name == options[i].short_name)) return &options[i];
    }
    return nullptr;
}

int Cli_Parse(int argc, char** argv, const char* command, const char* help, const CliOption* options,
              size_t option_count, std::vector<std::string>* operands, size_t operand_count,
              const char* operands_wanted, bool* help_shown)
{
    return Cli_ParseRange(argc, argv, command, help, options, option_count, operands, operand_count, operand_count,
                          operands_wanted, help_shown);
}

// Settings are stored as they are met, so those before a bad argument stay changed when this
// returns CLI_USAGE. A repeated option keeps its last value.
int Cli_ParseRange(int argc, char** argv, const char* command, const char* help, const CliOption* options,
                   size_t option_count, std::vector<std::string>* operands, size_t operand_min,
                   size_t operand_max, const char* operands_wanted, bool* help_shown)
{
    *help_shown = false;
    operands->clear();
    bool options_ended = false;
    for (int i = 0; i < argc; i++) {
        std::string arg = argv[i];
        // Anything shorter than two characters is an operand, which covers "-" and the empty
        // string. A negative number such as "-5" is taken for an option unless it follows "--".
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            operands->push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        // Splits at the first '=' only: "--name=a=b" gives the value "a=b". Without one, substr(0,
        // npos) keeps the whole argument.
        size_t equals = arg.find('=');
        std::string name = arg.substr(0, equals);
        // Returns before the operand counts are checked, so help works without operands.
        if (name == "--help" || name == "-h") {
            std::fputs(help, stdout);
            *help_shown = true;
            return CLI_OK;
        }
        const CliOption* option = FindOption(options, option_count, name);
        if (!option) return Cli_Usage(command, "unknown option '%s'", name.c_str());
        if (!option->value && !option->text) {
            if (equals != std::string::npos) return Cli_Usage(command, "%s takes no value", option->name);
            *option->flag = true;
            continue;
        }
        std::string text;
        if (equals != std::string::npos) text = arg.substr(equals + 1);
        else if (i + 1 < argc) text = argv[++i];
        else return Cli_Usage(command, "%s needs a value", option->name);
        if (option->text) {
            if (text.empty()) return Cli_Usage(command, "%s needs a value", option->name);
            *option->text = text;
            continue;
        }
        int32_t number;
        const int32_t* end = option->allowed + option->allowed_count;
        if (!Cli_ParseInt(text, &number) || std::find(option->allowed, end, number) == end)
            return Cli_Usage(command, "%s cannot be '%s'", option->name, text.c_str());
        *option->value = number;
    }
    if (operands->size() > operand_max) return Cli_Usage(command, "too many arguments (it takes %s)", operands_wanted);
    if (operands->size() < operand_min) return Cli_Usage(command, "needs %s", operands_wanted);
    return CLI_OK;
}

bool Cli_ParseInt(const std::string& text, int32_t* value)
{
    // The longest 32-bit value, "-2147483648", has 11 characters.
    if (text.empty() || text.size() > 11) return false;
    // strtoll would skip leading spaces and accept '+'; this refuses both.
    if (!(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return false;
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    // A lone "-" converts nothing, leaving `end` on the '-', and is refused here.
    if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    *value = static_cast<int32_t>(parsed);
    return true;
}
