#pragma once

#include <string>

namespace herd {

// The progression statuses a level report can carry.
enum class ProgressionStatus { Start, Complete, Fail };

const char* ProgressionStatusName(ProgressionStatus status);  // "start", "complete", "fail"

// The analytics service as the game sees it. Every call may be made more than once
// and returns nothing; delivering the reports is the client's business.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void SetBuildVersion(const std::string& version) = 0;
    virtual void Initialize() = 0;
    virtual void NewProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
};

}  // namespace herd
