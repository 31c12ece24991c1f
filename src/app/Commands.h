#pragma once

#include <string>
#include <vector>

namespace herd {

// The executable's subcommands; each returns the process exit code.
int RunSimCommand(const std::vector<std::string>& args);
int RunPlayCommand(const std::vector<std::string>& args);
int RunValidateCommand(const std::vector<std::string>& args);

}  // namespace herd
