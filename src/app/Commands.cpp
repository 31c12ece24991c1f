/*
 * Picks a subcommand out of the executable's arguments, parses its options and runs it. One table
 * drives the lookup, the default command, the help text and the dispatch, so these cannot
 * disagree. TakeCommandName removes the name from the arguments, and the rest can then go to
 * RunCommand, or to CheckArguments, which stops after parsing.
 */
#include "app/Commands.h"

#include <cstdio>
#include <new>

namespace herd {

// The table is built on the first call and then lives until exit, which keeps the pointers from
// FindCommand valid. The order matters: the front entry is the default.
const std::vector<Command>& Commands() {
    static const std::vector<Command> kCommands = {
        {"play", "play the game (the default)", PlayHelp(), ParsePlayArguments},
        {"sim", "run the game headless at a fixed frame rate, with a JSON report", SimHelp(), ParseSimArguments},
        {"validate", "check scene and template files", ValidateHelp(), ParseValidateArguments},
        {"balance", "autoplay every level many times in parallel and print the win rates", BalanceHelp(),
         ParseBalanceArguments},
    };
    return kCommands;
}

const Command* FindCommand(std::string_view name) {
    for (const Command& command : Commands())
        if (command.name == name) return &command;
    return nullptr;
}

int RunCommand(const Command& command, const std::vector<std::string>& args) {
    CommandLine cl(std::string(command.name), args);
    // Parsing comes before help and version, so arguments the parser refuses give exit code 2 even
    // beside those options.
    std::optional<ParsedArguments> parsed = command.parse(cl);
    if (!parsed) {
        std::fprintf(stderr, "%s\n", cl.Error().c_str());
        return 2;
    }
    if (parsed->opening.help) {
        std::fputs(command.help.c_str(), stdout);
        return 0;
    }
    if (parsed->opening.shared.version) {
        std::printf("%s\n", VersionLine().c_str());
        return 0;
    }
    // Only running out of memory is caught here; other exceptions pass through to the caller.
    try {
        return parsed->run();
    } catch (const std::bad_alloc&) {
        // The loader's budgets keep data from getting here; should memory still run out,
        // the run ends with its one line rather than an abort.
        std::fprintf(stderr, "herdline %s: out of memory\n", std::string(command.name).c_str());
        return 1;
    }
}

std::string CheckArguments(std::string_view command, const std::vector<std::string>& args) {
    const Command* found = FindCommand(command);
    if (!found) return "herdline: unknown command '" + std::string(command) + "'";
    CommandLine cl(std::string(command), args);
    return found->parse(cl) ? std::string() : cl.Error();
}

// For "--assets D sim --x" the cursor skips two entries, returns "sim" and leaves "--assets D --x"
// for that command's parser. A first word that is no known command is returned as well, so the
// caller must look it up.
std::string TakeCommandName(std::vector<std::string>& args, std::string& misplaced) {
    std::size_t at = 0;
    while (at < args.size() && args[at] == "--assets") at += 2;  // the one option that may stand first
    // A trailing "--assets" without its folder moves the cursor past the end, hence the bounds
    // test first.
    if (at < args.size() && !args[at].starts_with("-")) {
        std::string name = args[at];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(at));
        return name;
    }
    // The default's own name is left out of the search, since that command is returned anyway.
    for (std::size_t i = at; i < args.size(); ++i)
        if (FindCommand(args[i]) && args[i] != Commands().front().name) {
            misplaced = "herdline: the command '" + args[i] + "' must come before its options: herdline " + args[i] +
                        " [options] (only --assets DIR may stand before it)";
            break;
        }
    return std::string(Commands().front().name);
}

std::string TopLevelHelp() {
    std::string names, lines;
    for (const Command& command : Commands()) {
        names += (names.empty() ? "" : "|") + std::string(command.name);
        // The summary is a string_view, which need not end in a null, so its length is passed
        // along.
        lines += HelpText("  %-10s %.*s\n", std::string(command.name).c_str(), static_cast<int>(command.summary.size()),
                          command.summary.data());
    }
    return "usage: herdline [" + names + "] [options]\n\n" + lines +
           "\nEach command takes --help, --version and --assets DIR (the game's assets folder);\n"
           "--assets DIR may also stand before the command.\n"
           "`herdline --version` prints the version.\n";
}

}  // namespace herd
