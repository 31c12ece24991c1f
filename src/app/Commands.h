#pragma once

#include <string>
#include <vector>

namespace herd {

// The executable's subcommands; each returns the process exit code.
int RunSimCommand(const std::vector<std::string>& args);
int RunPlayCommand(const std::vector<std::string>& args);
int RunValidateCommand(const std::vector<std::string>& args);
int RunBalanceCommand(const std::vector<std::string>& args);

// Only the option parsing of each command: "" when the arguments are sound, else the
// line the command would print. Nothing is opened, run or written.
std::string CheckSimArguments(const std::vector<std::string>& args);
std::string CheckPlayArguments(const std::vector<std::string>& args);
std::string CheckValidateArguments(const std::vector<std::string>& args);
std::string CheckBalanceArguments(const std::vector<std::string>& args);

}  // namespace herd
