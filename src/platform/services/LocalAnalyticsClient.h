#pragma once

#include <filesystem>
#include <optional>

#include "platform/services/AnalyticsClient.h"

namespace herd {

// The analytics client of this platform: each call goes into the run journal
// (kind "analytics") and, with a file, is appended to it as one JSON line
// ({"kind": "start", "name": "Level_001", "build": "1.6"}). A line is appended
// whole or not at all: a write cut short (a full disk, a file-size limit) is cut
// back off the file, and a line starts on a fresh line even after a torn one. A
// symbolic link under the name is not followed. Only the game holding the data
// folder gets a file. A file that cannot be written costs one warning; the game
// goes on.
class LocalAnalyticsClient : public AnalyticsClient {
public:
    // Journal only: nothing is written to disk (tests, runs without a data folder).
    LocalAnalyticsClient() = default;
    explicit LocalAnalyticsClient(std::filesystem::path file);

    void SetBuildVersion(const std::string& version) override { buildVersion_ = version; }
    void Initialize() override;
    void NewProgressionEvent(ProgressionStatus status, const std::string& progression) override;

    const std::optional<std::filesystem::path>& File() const { return file_; }
    static constexpr const char* kFileName = "analytics.jsonl";

private:
    void Record(const char* kind, const std::string* name);
    void Append(const std::string& line);
    static bool AppendWhole(int fd, const std::string& line, std::string& error);

    std::optional<std::filesystem::path> file_;
    std::string buildVersion_;
    bool warned_ = false;
};

}  // namespace herd
