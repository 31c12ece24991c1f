#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace herd {

// How one run of the balance ended: its process's exit code and the sim report it wrote.
struct RunOutcome {
    int exitCode = -1;      // -1 while it has not run, or when it could not start
    nlohmann::json report;  // not an object when it wrote none
};

// Whether the run ended well and left a report to count.
bool Completed(const RunOutcome& run);

// The frame of the first raise of event `name` in a sim report; -1 when it never came.
long long FrameOfEvent(const nlohmann::json& report, const char* name);

// The player crowd's size as the report had it at `frame`; 0 before its first entry.
int CrowdAt(const nlohmann::json& report, long long frame);

// The player crowd that crossed the finish line; 0 for a run that never reached it.
int CrowdAtFinish(const nlohmann::json& report);

// The persons the player crowd lost to each cause in the scene of the run's result
// (else its last scene), from the report's changes: gate, obstacle, enemy and endRun
// always, 0 when none, and any other cause that cost persons.
std::map<std::string, int> LostByCause(const nlohmann::json& report);

// Seconds until the result came; the run's whole length when none came.
double SecondsToResult(const nlohmann::json& report);

// The figures of one level's runs of one way of playing: runs (completed), failed,
// wins, winRate, meanCoins, meanCrowdAtFinish, meanSeconds and meanLost (per cause,
// see LostByCause), the means over the completed runs.
nlohmann::json SummaryOfRuns(const std::vector<const RunOutcome*>& runs);

// The runs of one level or scene file by way of playing.
struct PlayedRuns {
    std::vector<const RunOutcome*> autoplayed, casual, withoutDrawing;
};

// One level's row of the table: {level, autoplay, casual, noDrawing}.
nlohmann::json LevelSummary(int level, const PlayedRuns& runs);
// The same for a scene file outside the build: {scene, autoplay, casual, noDrawing}.
nlohmann::json SceneSummary(const std::string& scene, const PlayedRuns& runs);

}  // namespace herd
