/*
 * Checks the balance figures computed from run reports, using two small literal runs whose results
 * can be worked out by hand. WonRun and LostRun each build a fresh outcome, an exit code with a
 * parsed report. The tests first read single figures from one report, then average several runs
 * with SummaryOfRuns, and finally compare the level and scene summaries with those averages.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/BalanceStatistics.h"

namespace herd::test {
namespace {

using nlohmann::json;

// A won run at 60 fps: 25 persons cross the line at frame 200, the win comes at 300.
RunOutcome WonRun() {
    // The sizes agree with the changes: 10 + 15 = 25, then 25 - 12 - 8 = 5, and the two endRun
    // losses take the last 5.
    return {0, json::parse(R"({"fps": 60, "frames": 361, "result": "won", "coins": 30,
        "events": [{"name": "OnGameStart", "frame": 1}, {"name": "OnPlayingEndLevel", "frame": 200},
                   {"name": "OnWin", "frame": 300}],
        "crowd": [{"frame": 0, "size": 10}, {"frame": 150, "size": 25}, {"frame": 250, "size": 5}],
        "changes": [{"frame": 0, "cause": "start", "count": 10}, {"frame": 150, "cause": "gate", "count": 15},
                    {"frame": 240, "cause": "obstacle", "count": -12}, {"frame": 250, "cause": "enemy", "count": -8},
                    {"frame": 260, "cause": "endRun", "count": -3}, {"frame": 300, "cause": "endRun", "count": -2}]})")};
}

// A run at 30 fps lost at frame 90, before the line.
RunOutcome LostRun() {
    // There is no OnPlayingEndLevel event, which is what marks this run as never reaching the
    // line.
    return {0, json::parse(R"({"fps": 30, "frames": 151, "result": "lost", "coins": 0,
        "events": [{"name": "OnLose", "frame": 90}], "crowd": [{"frame": 0, "size": 10}, {"frame": 90, "size": 0}],
        "changes": [{"frame": 0, "cause": "start", "count": 10}, {"frame": 60, "cause": "enemy", "count": -4},
                    {"frame": 90, "cause": "gate", "count": -6}]})")};
}

TEST(BalanceStatistics, EventsAndCrowdSizesAreReadAtTheirFrames) {
    const json won = WonRun().report;
    EXPECT_EQ(FrameOfEvent(won, "OnWin"), 300);
    EXPECT_EQ(FrameOfEvent(won, "OnLose"), -1);
    // An entry's size holds from its own frame until the next entry, so frame 149 still reads 10,
    // and a frame past the last entry reads the last size.
    EXPECT_EQ(CrowdAt(won, 149), 10);
    EXPECT_EQ(CrowdAt(won, 150), 25);
    EXPECT_EQ(CrowdAt(won, 1000), 5);
    EXPECT_EQ(CrowdAt(json::object(), 10), 0) << "no crowd entries";
    // The line is crossed at frame 200, where no entry exists; the latest one before it, at 150,
    // gives 25.
    EXPECT_EQ(CrowdAtFinish(won), 25);
    EXPECT_EQ(CrowdAtFinish(LostRun().report), 0) << "never reached the line";
}

TEST(BalanceStatistics, TheDurationEndsAtTheResultOrElseAtTheRunsEnd) {
    // The win at frame 300 at 60 fps gives 5 seconds, not the 361 frames of the whole run; the
    // loss at frame 90 at 30 fps gives 3.
    EXPECT_DOUBLE_EQ(SecondsToResult(WonRun().report), 5.0);
    EXPECT_DOUBLE_EQ(SecondsToResult(LostRun().report), 3.0);
    // Without a result event the frame total counts: 36000 / 60 = 600.
    EXPECT_DOUBLE_EQ(SecondsToResult(json{{"fps", 60}, {"frames", 36000}, {"result", "running"}}), 600.0);
}

TEST(BalanceStatistics, PersonsLostAreCountedPerCauseInTheSceneOfTheResult) {
    using Lost = std::map<std::string, int>;
    // The two endRun entries add up, 3 + 2 = 5, and a known cause without losses is still listed
    // as 0.
    EXPECT_EQ(LostByCause(WonRun().report), (Lost{{"endRun", 5}, {"enemy", 8}, {"gate", 0}, {"obstacle", 12}}))
        << "gains (the start, an add gate) are no losses";
    EXPECT_EQ(LostByCause(LostRun().report), (Lost{{"endRun", 0}, {"enemy", 4}, {"gate", 6}, {"obstacle", 0}}));
    EXPECT_EQ(LostByCause(json::object()), (Lost{{"endRun", 0}, {"enemy", 0}, {"gate", 0}, {"obstacle", 0}}));

    // A level played again after a loss: only the scene of the result counts; a cause
    // of its own is listed too.
    json again = LostRun().report;
    // The loss moves to frame 300, inside the scene that runs from frame 100 up to 400. The enemy
    // and gate losses at 60 and 90 belong to the scene before and drop out, leaving obstacle 3 and
    // trapdoor 7.
    again["scenes"] = json::parse(R"([{"frame": 0}, {"frame": 100}, {"frame": 400}])");
    again["events"] = json::parse(R"([{"name": "OnLose", "frame": 300}])");
    again["changes"].push_back({{"frame", 100}, {"cause", "start"}, {"count", 10}});
    again["changes"].push_back({{"frame", 200}, {"cause", "obstacle"}, {"count", -3}});
    again["changes"].push_back({{"frame", 250}, {"cause", "trapdoor"}, {"count", -7}});
    again["changes"].push_back({{"frame", 410}, {"cause", "enemy"}, {"count", -1}});  // the next scene's
    EXPECT_EQ(LostByCause(again),
              (Lost{{"endRun", 0}, {"enemy", 0}, {"gate", 0}, {"obstacle", 3}, {"trapdoor", 7}}));
}

TEST(BalanceStatistics, FailedRunsAreCountedButLeftOutOfTheMeans) {
    const RunOutcome won = WonRun(), lost = LostRun();
    // Each of these breaks one condition of a completed run: the first has a good report but a
    // nonzero exit code, the second exits with 0 but has no readable report.
    const RunOutcome crashed{1, WonRun().report};
    const RunOutcome silent{0, json::value_t::discarded};
    EXPECT_TRUE(Completed(won));
    EXPECT_FALSE(Completed(crashed));
    EXPECT_FALSE(Completed(silent));

    const json s = SummaryOfRuns({&won, &lost, &crashed, &silent});
    // "runs" counts completed runs only, so the four outcomes split into 2 and 2, and the win rate
    // is 1 of 2.
    EXPECT_EQ(s["runs"], 2);
    EXPECT_EQ(s["failed"], 2);
    EXPECT_EQ(s["wins"], 1);
    EXPECT_DOUBLE_EQ(s["winRate"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(s["meanCoins"].get<double>(), 15.0);
    // The lost run counts as 0 at the line instead of being left out: (25 + 0) / 2 = 12.5.
    EXPECT_DOUBLE_EQ(s["meanCrowdAtFinish"].get<double>(), 12.5);
    EXPECT_DOUBLE_EQ(s["meanSeconds"].get<double>(), 4.0);
    // Means over both completed runs: endRun (5 + 0) / 2, enemy (8 + 4) / 2, gate (0 + 6) / 2,
    // obstacle (12 + 0) / 2. Counting the crashed run's report too would shift them.
    EXPECT_EQ(s["meanLost"], (json{{"endRun", 2.5}, {"enemy", 6.0}, {"gate", 3.0}, {"obstacle", 6.0}}));
}

TEST(BalanceStatistics, NoCompletedRunGivesZeroFiguresNotADivisionByZero) {
    const RunOutcome crashed{139, json::value_t::discarded};
    // One round has no runs at all, the other only a failed one, so "failed" is 0 and then 1 while
    // "runs" stays 0.
    for (const std::vector<const RunOutcome*>& runs : {std::vector<const RunOutcome*>{}, {&crashed}}) {
        const json s = SummaryOfRuns(runs);
        EXPECT_EQ(s["runs"], 0);
        EXPECT_EQ(s["failed"], static_cast<int>(runs.size()));
        for (const char* figure : {"winRate", "meanCoins", "meanCrowdAtFinish", "meanSeconds"})
            EXPECT_EQ(s[figure].get<double>(), 0.0) << figure;
        for (const auto& [cause, mean] : s["meanLost"].items()) EXPECT_EQ(mean.get<double>(), 0.0) << cause;
        EXPECT_EQ(s["meanLost"].size(), 4u);
    }
}

TEST(BalanceStatistics, ALevelsRowHoldsEveryWayOfPlaying) {
    const RunOutcome won = WonRun(), lost = LostRun();
    // The three lists are taken in the order autoplay, casual, noDrawing. Each holds a different
    // mix of runs, so swapped lists would show up in the wins and the win rate.
    const json row = LevelSummary(4, {{&won}, {&won, &lost}, {&lost}});
    EXPECT_EQ(row["level"], 4);
    EXPECT_EQ(row["autoplay"], SummaryOfRuns({&won}));
    EXPECT_EQ(row["casual"], SummaryOfRuns({&won, &lost}));
    EXPECT_EQ(row["noDrawing"], SummaryOfRuns({&lost}));
    EXPECT_EQ(row["autoplay"]["wins"], 1);
    EXPECT_DOUBLE_EQ(row["casual"]["winRate"].get<double>(), 0.5);
    EXPECT_EQ(row["noDrawing"]["wins"], 0);
    const json scene = SceneSummary("my_level.json", {{&won}, {&won, &lost}, {&lost}});
    EXPECT_EQ(scene["scene"], "my_level.json");
    EXPECT_EQ(scene["autoplay"], row["autoplay"]);
    EXPECT_EQ(scene["casual"], row["casual"]);
    EXPECT_EQ(scene["noDrawing"], row["noDrawing"]);
}

}  // namespace
}  // namespace herd::test
