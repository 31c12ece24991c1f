#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace herd::test {

// How a child process of RunWithFileSizeLimit ended, and the warning lines it logged.
struct LimitedRun {
    int exitCode = -1;  // -1 when it did not exit by itself
    int signal = 0;     // the signal that ended it, 0 when none did
    std::string warnings;  // one a line
};

// Runs `body` in a forked child whose files cannot grow past `maxFileBytes` (RLIMIT_FSIZE):
// the write that crosses the limit comes up short and the next one fails, as on a full disk,
// and the system sends SIGXFSZ, which ends a process that does not ignore it.
LimitedRun RunWithFileSizeLimit(std::uintmax_t maxFileBytes, const std::function<void()>& body);

}  // namespace herd::test
