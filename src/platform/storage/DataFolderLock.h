#pragma once

#include <filesystem>
#include <string>

namespace herd {

// Who may save into a data folder. Each game reads its settings once and writes its whole
// copy back, so two games on one folder would overwrite each other's progress: the first one
// holds an advisory lock on <folder>/lock until it ends (the system lets go of it even when
// the game is killed), and a later one finds it taken. The lock file stays; it holds nothing.
class DataFolderLock {
public:
    static constexpr const char* kFileName = "lock";

    // Makes the folder if needed and tries the lock once, without waiting.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // This game may write into the folder.
    bool MaySave() const { return problem_.empty(); }
    // Another running game holds the folder.
    bool InUse() const { return inUse_; }
    // Why this game may not save, one line naming the folder; "" when it may.
    const std::string& Problem() const { return problem_; }

private:
    int fd_ = -1;
    bool inUse_ = false;
    std::string problem_;
};

}  // namespace herd
