#pragma once

#include <map>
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

    // Samples what is read between frames (the player crowd); call after each frame.
    void AfterFrame();

    // The report as it stands, with `settings` read now.
    nlohmann::json ToJson(int fps) const;
    const nlohmann::json& Events() const { return events_; }
    const nlohmann::json& Scenes() const { return scenes_; }
    // The largest per-frame draw figures of a run that drew frames; reported as `render`.
    void SetRenderStats(const RenderStats& stats) { render_ = stats; }

private:
    nlohmann::json Stamp() const;
    void SampleCrowd(long long frame);
    void SampleWalls(long long frame);

    Runtime& runtime_;
    nlohmann::json events_ = nlohmann::json::array();
    nlohmann::json scenes_ = nlohmann::json::array();
    nlohmann::json log_ = nlohmann::json::array();
    nlohmann::json crowd_ = nlohmann::json::array();
    nlohmann::json crowdPath_ = nlohmann::json::array();
    int lastCrowdSize_ = -1;
    nlohmann::json walls_ = nlohmann::json::array();
    struct PieceState {
        int activations = 0;
        bool standing = false;
    };
    std::map<const void*, PieceState> pieces_;
    int logListener_ = -1;
    std::optional<RenderStats> render_;
};

}  // namespace herd
