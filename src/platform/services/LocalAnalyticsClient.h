#pragma once

#include <filesystem>
#include <optional>

#include "platform/services/AnalyticsClient.h"

namespace herd {

// The analytics client of this platform: each call goes into the run journal
// (kind "analytics") and, with a file, is appended to it as one JSON line
// ({"kind": "start", "name": "Level_001", "build": "1.6"}). Appends are whole
// lines in one write to a file opened for appending, so a crash or a second
// process never tears one. A file that cannot be written costs one warning; the
// game goes on.
class LocalAnalyticsClient : public AnalyticsClient {
public:
    // Journal only: nothing is written to disk (tests, runs without a data folder).
    LocalAnalyticsClient() = default;
    explicit LocalAnalyticsClient(std::filesystem::path file) : file_(std::move(file)) {}

    void SetBuildVersion(const std::string& version) override { buildVersion_ = version; }
    void Initialize() override;
    void NewProgressionEvent(ProgressionStatus status, const std::string& progression) override;

    const std::optional<std::filesystem::path>& File() const { return file_; }
    static constexpr const char* kFileName = "analytics.jsonl";

private:
    void Record(const char* kind, const std::string* name);
    void Append(const std::string& line);

    std::optional<std::filesystem::path> file_;
    std::string buildVersion_;
    bool warned_ = false;
};

}  // namespace herd
