#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace herd::test {

// How a child process under a file-size limit ended, and what it said.
struct LimitedRun {
    int exitCode = -1;   // -1 when it did not exit by itself
    int signal = 0;      // the signal that ended it, 0 when none did
    std::string output;  // the warnings it logged, one a line; of the executable, its stdout and stderr
};

// Runs `body` in a forked child whose files cannot grow past `maxFileBytes` (RLIMIT_FSIZE):
// the write that crosses the limit comes up short and the next one fails, as on a full disk,
// and the system sends SIGXFSZ, which ends a process that does not ignore it.
LimitedRun RunWithFileSizeLimit(std::uintmax_t maxFileBytes, const std::function<void()>& body);

// The herdline executable this build made, run with `args` under the same limit.
LimitedRun RunHerdlineWithFileSizeLimit(std::uintmax_t maxFileBytes, const std::vector<std::string>& args);

}  // namespace herd::test
