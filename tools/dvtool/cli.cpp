#include "tools/dvtool/cli.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

static void Message(const char* command, const char* format, va_list args)
{
    std::fprintf(stderr, "dvtool %s: ", command);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

int Cli_Fail(const char* command, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Message(command, format, args);
    va_end(args);
    return CLI_FAILED;
}

int Cli_Usage(const char* command, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Message(command, format, args);
    va_end(args);
    std::fprintf(stderr, "Try 'dvtool %s --help'.\n", command);
    return CLI_USAGE;
}

void Cli_Start(CliArgs* cli, int argc, char** argv)
{
    cli->args.assign(argv, argv + argc);
    cli->next = 0;
    cli->options_ended = false;
}

bool Cli_Next(CliArgs* cli, std::string* arg, bool* is_option)
{
    while (cli->next < cli->args.size()) {
        *arg = cli->args[cli->next++];
        if (!cli->options_ended && *arg == "--") {
            cli->options_ended = true;
            continue;
        }
        *is_option = !cli->options_ended && arg->size() > 1 && (*arg)[0] == '-';
        return true;
    }
    return false;
}

bool Cli_Value(CliArgs* cli, const std::string& option, std::string* value)
{
    size_t equals = option.find('=');
    if (equals != std::string::npos) {
        *value = option.substr(equals + 1);
        return true;
    }
    if (cli->next >= cli->args.size()) return false;
    *value = cli->args[cli->next++];
    return true;
}

std::string Cli_OptionName(const std::string& option) { return option.substr(0, option.find('=')); }

bool Cli_ParseInt(const std::string& text, int32_t* value)
{
    if (text.empty() || text.size() > 11) return false;
    if (!(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return false;
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    *value = static_cast<int32_t>(parsed);
    return true;
}
