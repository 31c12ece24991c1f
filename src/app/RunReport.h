#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/render/RenderStats.h"

namespace herd {

class Runtime;

// Records what a run did, for the headless runner's JSON report and the play
// command's summary: every event raise, every scene that became current, every
// log line. Listens from construction to destruction.
class RunReport {
public:
    explicit RunReport(Runtime& runtime);
    ~RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    // The report as it stands, with `settings` read now.
    nlohmann::json ToJson(int fps) const;
    const nlohmann::json& Events() const { return events_; }
    const nlohmann::json& Scenes() const { return scenes_; }
    // The largest per-frame draw figures of a run that drew frames; reported as `render`.
    void SetRenderStats(const RenderStats& stats) { render_ = stats; }

private:
    nlohmann::json Stamp() const;

    Runtime& runtime_;
    nlohmann::json events_ = nlohmann::json::array();
    nlohmann::json scenes_ = nlohmann::json::array();
    nlohmann::json log_ = nlohmann::json::array();
    int logListener_ = -1;
    std::optional<RenderStats> render_;
};

}  // namespace herd
