/*
 * Runs a callback or the herdline executable in a forked child whose file writes are capped, and
 * reports how the child ended and what it said. Both public functions pass RunLimited a callback
 * that gets the pipe's write end; the parent gathers the text until the pipe closes and only then
 * collects the exit status.
 */
#include "support/FileSizeLimit.h"

#include <cstdlib>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/log/Log.h"

namespace herd::test {

namespace {

// Forks; the child gets the limit and runs `child` with the write end of a pipe, whose
// text comes back in `output`. A pipe is not a file: the limit does not stop it.
LimitedRun RunLimited(std::uintmax_t maxFileBytes, const std::function<void(int out)>& child) {
    LimitedRun run;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        const rlimit limit{static_cast<rlim_t>(maxFileBytes), static_cast<rlim_t>(maxFileBytes)};
        // _Exit leaves without running the exit handlers or flushing the stdio buffers inherited
        // from the test process.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(90);
        child(pipeFds[1]);
        std::_Exit(0);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    // Read returns 0 only once every write end is closed, so the parent must have closed its own.
    // Draining before waitpid keeps a child with much output from blocking on a full pipe.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return run;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

}  // namespace

LimitedRun RunWithFileSizeLimit(std::uintmax_t maxFileBytes, const std::function<void()>& body) {
    return RunLimited(maxFileBytes, [&](int out) {
        Log::SetStderrEnabled(false);
        Log::AddListener([out](LogLevel level, const std::string& text) {
            if (level != LogLevel::Warning) return;
            const std::string line = text + "\n";
            if (::write(out, line.data(), line.size()) < 0) std::_Exit(91);
        });
        body();
    });
}

LimitedRun RunHerdlineWithFileSizeLimit(std::uintmax_t maxFileBytes, const std::vector<std::string>& args) {
    std::vector<std::string> all{HERDLINE_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must stay unchanged until execv has
    // used them.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    return RunLimited(maxFileBytes, [&](int out) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    });
}

}  // namespace herd::test
