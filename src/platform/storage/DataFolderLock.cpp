#include "platform/storage/DataFolderLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#if !defined(__EMSCRIPTEN__)
#include <sys/file.h>
#endif

#include "platform/data/DataFile.h"
#include "platform/log/Log.h"

namespace herd {

namespace fs = std::filesystem;

DataFolderLock::DataFolderLock(const fs::path& folder) {
#if defined(__EMSCRIPTEN__)
    // The page's folder lives in its own memory: no other game can open it.
    (void)folder;
#else
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / kFileName;
    std::string error;
    // flock needs no write access, so a lock file someone made read-only still works.
    fd_ = OpenDataFile(file, O_RDONLY | O_CREAT, error);
    if (fd_ < 0) {
        // A link is refused. A folder where nothing can be made cannot be saved into either,
        // and the settings say so themselves when a write fails.
        if (errno == ELOOP)
            problem_ =
                "STORAGE: " + file.string() + " is " + error + ", so this game saves nothing in " + folder.string();
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    if (errno == EWOULDBLOCK) {
        inUse_ = true;
        problem_ = "STORAGE: the data folder " + folder.string() +
                   " is in use by another running game, so this one saves nothing there";
        return;
    }
    Log::Warning("STORAGE: cannot lock " + file.string() + " (" + std::strerror(errno) +
                 "); a second game on this folder would not be noticed");
#endif
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace herd
