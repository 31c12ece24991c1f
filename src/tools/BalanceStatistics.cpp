#include "tools/BalanceStatistics.h"

#include <algorithm>

namespace herd {

using nlohmann::json;

bool Completed(const RunOutcome& run) { return run.exitCode == 0 && run.report.is_object(); }

long long FrameOfEvent(const json& report, const char* name) {
    for (const json& e : report.value("events", json::array()))
        if (e.value("name", "") == name) return e.value("frame", -1LL);
    return -1;
}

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

double SecondsToResult(const json& report) {
    const int fps = std::max(1, report.value("fps", 60));
    long long end = FrameOfEvent(report, "OnWin");
    if (end < 0) end = FrameOfEvent(report, "OnLose");
    if (end < 0) end = report.value("frames", 0LL);
    return double(end) / fps;
}

json SummaryOfRuns(const std::vector<const RunOutcome*>& runs) {
    int completed = 0, wins = 0;
    double coins = 0, crowd = 0, seconds = 0;
    for (const RunOutcome* run : runs) {
        if (!Completed(*run)) continue;
        const json& r = run->report;
        ++completed;
        if (r.value("result", "") == "won") ++wins;
        coins += r.value("coins", 0);
        crowd += CrowdAtFinish(r);
        seconds += SecondsToResult(r);
    }
    const double n = std::max(1, completed);
    return json{{"runs", completed},
                {"failed", static_cast<int>(runs.size()) - completed},
                {"wins", wins},
                {"winRate", completed ? double(wins) / completed : 0.0},
                {"meanCoins", coins / n},
                {"meanCrowdAtFinish", crowd / n},
                {"meanSeconds", seconds / n}};
}

json LevelSummary(int level, const std::vector<const RunOutcome*>& autoplayed,
                  const std::vector<const RunOutcome*>& withoutDrawing) {
    return json{
        {"level", level}, {"autoplay", SummaryOfRuns(autoplayed)}, {"noDrawing", SummaryOfRuns(withoutDrawing)}};
}

}  // namespace herd
