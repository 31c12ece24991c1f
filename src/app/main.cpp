#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Commands.h"

namespace {

constexpr const char* kHelp = R"(usage: herdline [play|sim|validate|balance] [options]

  play       play the game (the default)
  sim        run the game headless at a fixed frame rate, with a JSON report
  validate   check scene and template files
  balance    autoplay every level many times in parallel and print the win rates

Each command takes --help, --version and --assets DIR (the game's assets folder).
`herdline --version` prints the version.
)";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string command = "play";
    if (!args.empty() && !args[0].starts_with("-")) {
        command = args[0];
        args.erase(args.begin());
    } else if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    } else if (!args.empty() && args[0] == "--version") {
        std::printf("%s\n", herd::VersionLine().c_str());
        return 0;
    }
    if (command == "play") return herd::RunPlayCommand(args);
    if (command == "sim") return herd::RunSimCommand(args);
    if (command == "validate") return herd::RunValidateCommand(args);
    if (command == "balance") return herd::RunBalanceCommand(args);
    std::fprintf(stderr, "herdline: unknown command '%s'\n%s", command.c_str(), kHelp);
    return 2;
}
