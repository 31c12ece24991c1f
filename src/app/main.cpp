/*
 * Answers the top-level help and version requests itself, and hands everything else to the named
 * command, whose result becomes the exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Only the first argument is tested here; a --help after the command name is left to that
    // command.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(herd::TopLevelHelp().c_str(), stdout);
        return 0;
    } else if (!args.empty() && args[0] == "--version") {
        std::printf("%s\n", herd::VersionLine().c_str());
        return 0;
    }
    std::string misplaced;
    const std::string name = herd::TakeCommandName(args, misplaced);
    if (!misplaced.empty()) {
        std::fprintf(stderr, "%s\n", misplaced.c_str());
        // Bad usage exits with 2, here and for an unknown command.
        return 2;
    }
    if (const herd::Command* command = herd::FindCommand(name)) return herd::RunCommand(*command, args);
    std::fprintf(stderr, "herdline: unknown command '%s'\n%s", name.c_str(), herd::TopLevelHelp().c_str());
    return 2;
}
