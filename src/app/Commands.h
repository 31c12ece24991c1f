#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/CommandLine.h"

namespace herd {

// What every command reads besides its own options; the shared opening acts on it.
struct OpeningOptions {
    bool help = false;     // --help, -h
    SharedOptions shared;  // --assets DIR, --version
};

// A command's arguments once read: the opening's part and the command bound to all of them.
struct ParsedArguments {
    OpeningOptions opening;
    std::function<int()> run;  // the process exit code
};

// One subcommand of the executable. Adding a command is one entry in Commands().
struct Command {
    std::string_view name;
    std::string_view summary;  // its line in `herdline --help`
    std::string help;          // what `herdline NAME --help` prints
    // Reads the arguments; nullopt, with the one line in `cl`, when they are bad.
    std::optional<ParsedArguments> (*parse)(CommandLine& cl);
};

// Every command, the default (play) first.
const std::vector<Command>& Commands();
// Null when there is no command of that name.
const Command* FindCommand(std::string_view name);

// The shared opening (bad options: the line and 2; --help: the help and 0; --version:
// the version line and 0), then the command; returns the process exit code.
int RunCommand(const Command& command, const std::vector<std::string>& args);

// Only the option parsing of a command: "" when the arguments are sound, else the
// line the command would print. Nothing is opened, run or written.
std::string CheckArguments(std::string_view command, const std::vector<std::string>& args);

// Takes the command's name out of the executable's arguments: the first one unless
// it is an option, or the one after the leading --assets DIR (`herdline --assets
// DIR sim` is `herdline sim --assets DIR`); the default (play) when none is given.
// A command named after other options sets `misplaced` to the line that says so.
std::string TakeCommandName(std::vector<std::string>& args, std::string& misplaced);

// What `herdline --help` prints: the usage line and one line per command.
std::string TopLevelHelp();

// Binds a command's run to its options as its parser read them; Options derives
// from OpeningOptions.
template <class Options>
std::optional<ParsedArguments> BindOptions(std::optional<Options> options, int (*run)(Options&)) {
    if (!options) return std::nullopt;
    OpeningOptions opening = *options;
    return ParsedArguments{std::move(opening), [run, o = std::move(*options)]() mutable { return run(o); }};
}

// A help text filled in the printf way with the shared lines it names by %s.
template <class... Lines>
std::string HelpText(const char* format, Lines... lines) {
    const int size = std::snprintf(nullptr, 0, format, lines...);
    std::string text(size > 0 ? size : 0, '\0');
    std::snprintf(text.data(), text.size() + 1, format, lines...);
    return text;
}

// Each command's help and parser, in its own file.
std::string PlayHelp();
std::optional<ParsedArguments> ParsePlayArguments(CommandLine& cl);
std::string SimHelp();
std::optional<ParsedArguments> ParseSimArguments(CommandLine& cl);
std::string ValidateHelp();
std::optional<ParsedArguments> ParseValidateArguments(CommandLine& cl);
std::string BalanceHelp();
std::optional<ParsedArguments> ParseBalanceArguments(CommandLine& cl);

}  // namespace herd
