/*
 * Opens files and writes text to them with POSIX calls, repeating calls that a signal interrupted
 * and turning failures into readable reasons.
 */
#include "platform/data/DataFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace herd {

int OpenDataFile(const std::filesystem::path& file, int flags, std::string& error) {
    int fd;
    do fd = ::open(file.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int reason = errno;
        error = reason == ELOOP ? "a symbolic link, not followed" : std::strerror(reason);
        // Building the message may change errno, so the saved value is put back for the caller.
        errno = reason;
    }
    return fd;
}

bool WriteWhole(int fd, const std::string& text, std::string& error) {
    for (std::size_t done = 0; done < text.size();) {
        errno = 0;
        // After a partial write the next round goes on from the first byte not yet written.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 && errno ? std::strerror(errno) : "disk full or file too large";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void IgnoreFileSizeSignal() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace herd
