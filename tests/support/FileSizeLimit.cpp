#include "support/FileSizeLimit.h"

#include <cstdlib>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/log/Log.h"

namespace herd::test {

LimitedRun RunWithFileSizeLimit(std::uintmax_t maxFileBytes, const std::function<void()>& body) {
    LimitedRun run;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        const rlimit limit{static_cast<rlim_t>(maxFileBytes), static_cast<rlim_t>(maxFileBytes)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(90);
        Log::SetStderrEnabled(false);
        // A pipe is not a file: the limit does not stop the warnings on their way out.
        Log::AddListener([fd = pipeFds[1]](LogLevel level, const std::string& text) {
            if (level != LogLevel::Warning) return;
            const std::string line = text + "\n";
            if (::write(fd, line.data(), line.size()) < 0) std::_Exit(91);
        });
        body();
        std::_Exit(0);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) run.warnings.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return run;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

}  // namespace herd::test
