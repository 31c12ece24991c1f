// Command lines: the input is the argument list, one argument per line; the first
// byte picks the command. Only the option parsing runs: nothing is opened or written.
#include <cstdint>
#include <string>
#include <vector>

#include "app/Commands.h"

using namespace herd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::string> args(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == '\n') args.emplace_back();
        else args.back().push_back(static_cast<char>(data[i]));
    }
    if (args.size() == 1 && args[0].empty()) args.clear();
    const std::string error = CheckArguments(Commands()[data[0] % Commands().size()].name, args);
    // A refusal is one line.
    if (error.find('\n') != std::string::npos) __builtin_trap();
    return 0;
}
