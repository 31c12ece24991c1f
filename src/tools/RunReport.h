#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/log/RunJournal.h"
#include "platform/render/RenderStats.h"
#include "platform/scene/Handle.h"

namespace herd {

class CrowdController;
class Runtime;

// Records what a run did, for the headless runner's JSON report: every event
// raise, every scene that became current, every log line, the player crowd's size
// and every change of it with its cause, every wall piece placed and ended, every
// gate passed, every obstacle's reversals and switch-off, every enemy's show, chase,
// stop and end, the level's result and its multiplier earned, every neutral crowd's
// place at the start, the analytics client's calls and which screens are shown, all
// from the run journal as they happen.
// Listens from construction to destruction; keeps only entries of its runtime's
// scene (and process-wide ones), so other runtimes in the process do not leak in.
class RunReport {
public:
    explicit RunReport(Runtime& runtime);
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    // Samples the player crowd's follow body (every 10th frame); call after each frame.
    void AfterFrame();

    // The report as it stands, with `settings` read now.
    nlohmann::json ToJson(int fps) const;
    const nlohmann::json& Events() const { return events_; }
    // "won" once OnWin was raised, "lost" once OnLose was, else "running" (of the
    // scene current now; a new scene starts running again).
    const std::string& Result() const { return result_; }
    // The frame on which the result became known, while there is one.
    std::optional<long long> ResultFrame() const { return resultFrame_; }
    // True once `frames` whole frames have run after the one on which the result became known.
    bool ResultKnownFor(long long frames) const;
    const nlohmann::json& Scenes() const { return scenes_; }
    // The largest per-frame draw figures of a run that drew frames; reported as `render`.
    void SetRenderStats(const RenderStats& stats) { render_ = stats; }

private:
    void Take(const JournalEntry& entry);
    bool IsMine(const JournalEntry& entry) const;
    long long Frame() const;
    nlohmann::json Stamp() const;
    void NoteScene(const nlohmann::json& data);
    void NoteCrowdSize(const JournalEntry& entry);
    void NoteCrowdChange(const JournalEntry& entry);
    void NoteResult(const nlohmann::json& eventName);
    // Null once that crowd is gone.
    const CrowdController* PlayerCrowd() const;

    Runtime& runtime_;
    nlohmann::json events_ = nlohmann::json::array();
    nlohmann::json scenes_ = nlohmann::json::array();
    nlohmann::json log_ = nlohmann::json::array();
    nlohmann::json crowd_ = nlohmann::json::array();
    nlohmann::json crowdPath_ = nlohmann::json::array();
    nlohmann::json walls_ = nlohmann::json::array();
    nlohmann::json gates_ = nlohmann::json::array();
    // Every change of the player crowd's size with its cause: {frame, cause, name, count, position, ...}.
    nlohmann::json changes_ = nlohmann::json::array();
    nlohmann::json obstacles_ = nlohmann::json::array();
    nlohmann::json enemies_ = nlohmann::json::array();
    nlohmann::json neutralCrowds_ = nlohmann::json::array();
    // The current scene's player crowd, as its first size entry named it; read-only,
    // so it is kept as a pointer with the crowd's life token rather than a Handle.
    Handle<const CrowdController> playerCrowd_;
    // `crowd` holds the size at the end of each frame that changed it: the last
    // entry stays open while its frame runs, and `sizeBefore_` is what the frames
    // before it left (-1 until the scene's crowd first reported).
    int sizeBefore_ = -1;
    std::optional<long long> openFrame_;
    std::optional<RenderStats> render_;
    std::string result_ = "running";
    std::optional<long long> resultFrame_;
    // The end-of-level manager's multiplier earned as last journalled; null without one.
    nlohmann::json multiplier_;
    nlohmann::json resultMultiplier_;  // the multiplier when the latest result came
    // Every call to the analytics client: {frame, kind[, name]}.
    nlohmann::json analytics_ = nlohmann::json::array();
    // Whether the pre-game, win and lose screens are shown, as the screens last said
    // (of the current scene).
    nlohmann::json screens_;
    JournalSubscription subscription_;  // last: ends first, before the records go
};

}  // namespace herd
