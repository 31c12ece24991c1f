/*
 * Reduces the JSON reports of finished runs to the figures of a balance table. Small readers pull
 * single facts out of a report: the frame of an event, the crowd at a frame, the losses of one
 * scene, the time to the result. SummaryOfRuns adds these up over the completed runs and divides,
 * and the two row builders call it once for each way of playing. Nothing is kept between calls.
 */
#include "tools/BalanceStatistics.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/CrowdChange.h"

namespace herd {

using nlohmann::json;

bool Completed(const RunOutcome& run) { return run.exitCode == 0 && run.report.is_object(); }

long long FrameOfEvent(const json& report, const char* name) {
    for (const json& e : report.value("events", json::array()))
        if (e.value("name", "") == name) return e.value("frame", -1LL);
    return -1;
}

// The last entry in list order at or before the frame wins, so the list is expected in rising
// frames: with size 10 at frame 5 and 25 at frame 40, frame 39 gives 10 and frame 40 gives 25.
int CrowdAt(const json& report, long long frame) {
    int size = 0;
    for (const json& e : report.value("crowd", json::array()))
        if (e.value("frame", 0LL) <= frame) size = e.value("size", 0);
    return size;
}

int CrowdAtFinish(const json& report) {
    const long long finish = FrameOfEvent(report, "OnPlayingEndLevel");
    return finish >= 0 ? CrowdAt(report, finish) : 0;
}

namespace {

constexpr const char* kLossCauses[] = {CrowdChange::GATE, CrowdChange::OBSTACLE, CrowdChange::ENEMY,
                                       CrowdChange::END_RUN};

// The frames [first, second) of the scene in which the result came, else of the last scene.
std::pair<long long, long long> ResultScene(const json& report) {
    // A win is looked for first; a loss counts only when the report has no win.
    long long result = FrameOfEvent(report, "OnWin");
    if (result < 0) result = FrameOfEvent(report, "OnLose");
    std::pair<long long, long long> frames{0, std::numeric_limits<long long>::max()};
    for (const json& scene : report.value("scenes", json::array())) {
        const long long frame = scene.value("frame", 0LL);
        // With scenes starting at 0, 300 and 900 and a result at frame 500, this stops at 900 and
        // gives [300, 900). A scene that starts on the result's own frame counts as the result's
        // scene. Without a result the loop runs out and the last scene stays open-ended.
        if (result >= 0 && frame > result) {
            frames.second = frame;
            break;
        }
        frames.first = frame;
    }
    return frames;
}

}  // namespace

std::map<std::string, int> LostByCause(const json& report) {
    std::map<std::string, int> lost;
    for (const char* cause : kLossCauses) lost[cause] = 0;
    const auto [first, end] = ResultScene(report);
    for (const json& change : report.value("changes", json::array())) {
        const int count = change.value("count", 0);
        const long long frame = change.value("frame", 0LL);
        // Losses are negative counts, so subtracting adds them up: a count of -3 raises its cause
        // by 3. Gains are skipped.
        if (count < 0 && frame >= first && frame < end) lost[change.value("cause", "other")] -= count;
    }
    return lost;
}

double SecondsToResult(const json& report) {
    // The floor of 1 keeps a report with fps 0 from dividing by zero.
    const int fps = std::max(1, report.value("fps", 60));
    long long end = FrameOfEvent(report, "OnWin");
    if (end < 0) end = FrameOfEvent(report, "OnLose");
    if (end < 0) end = report.value("frames", 0LL);
    return double(end) / fps;
}

json SummaryOfRuns(const std::vector<const RunOutcome*>& runs) {
    int completed = 0, wins = 0;
    double coins = 0, crowd = 0, seconds = 0;
    std::map<std::string, double> lost;
    for (const char* cause : kLossCauses) lost[cause] = 0;
    for (const RunOutcome* run : runs) {
        // Must come before any read of the report, since json::value throws on something that is
        // not an object.
        if (!Completed(*run)) continue;
        const json& r = run->report;
        ++completed;
        if (r.value("result", "") == "won") ++wins;
        coins += r.value("coins", 0);
        crowd += CrowdAtFinish(r);
        seconds += SecondsToResult(r);
        for (const auto& [cause, persons] : LostByCause(r)) lost[cause] += persons;
    }
    json meanLost = json::object();
    // A cause seen in only some runs is still averaged over all completed ones: 6 persons lost in
    // one of 3 runs gives 2. With no completed run the divisor is 1 and the means are 0.
    for (const auto& [cause, persons] : lost) meanLost[cause] = persons / std::max(1, completed);
    const double n = std::max(1, completed);
    return json{{"runs", completed},
                {"failed", static_cast<int>(runs.size()) - completed},
                {"wins", wins},
                {"winRate", completed ? double(wins) / completed : 0.0},
                {"meanCoins", coins / n},
                {"meanCrowdAtFinish", crowd / n},
                {"meanSeconds", seconds / n},
                {"meanLost", std::move(meanLost)}};
}

json LevelSummary(int level, const PlayedRuns& runs) {
    return json{{"level", level},
                {"autoplay", SummaryOfRuns(runs.autoplayed)},
                {"casual", SummaryOfRuns(runs.casual)},
                {"noDrawing", SummaryOfRuns(runs.withoutDrawing)}};
}

json SceneSummary(const std::string& scene, const PlayedRuns& runs) {
    return json{{"scene", scene},
                {"autoplay", SummaryOfRuns(runs.autoplayed)},
                {"casual", SummaryOfRuns(runs.casual)},
                {"noDrawing", SummaryOfRuns(runs.withoutDrawing)}};
}

}  // namespace herd
