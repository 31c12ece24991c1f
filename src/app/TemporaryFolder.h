#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace herd {

// A fresh folder of its own under the system's temporary folder, removed with
// everything in it when this goes. Headless runs keep their stored files there, so
// a designer's run never touches the player's save.
class TemporaryFolder {
public:
    // Null, with `error` set to one line, when no folder could be made.
    static std::unique_ptr<TemporaryFolder> Make(const std::string& prefix, std::string& error);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    explicit TemporaryFolder(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

}  // namespace herd
