/*
 * Runs two sample levels through the command-line game, one to be won and one to be lost, and
 * judges them by the JSON report left in a temporary folder. RunSample starts the process and
 * returns the parsed report, and small helpers take event frames and crowd sizes out of it. The
 * tests compare these with each other and with the size planned in the scene file, so few frame
 * numbers are fixed here.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

std::string Sample() { return (AssetsDir() / "scenes/samples/level_end.json").string(); }

// Takes the size from the first Crowd object in the scene file, so the test follows a changed
// sample. Without one it gives -1, which the caller's ASSERT_GT stops.
int PlannedCrowd() {
    const json sample = ReadJson(Sample());
    for (const json& o : sample["objects"])
        if (o.value("template", "") == "Crowd") return o["overrides"]["CrowdController"]["initialCrowdSize"];
    return -1;
}

// Gives the frame of the first event with that name. -1 stands for an event that was not raised,
// and the tests also use it to assert an absence.
long long FrameOf(const json& report, const std::string& event) {
    for (const json& e : report["events"])
        if (e["name"] == event) return e["frame"];
    return -1;
}

std::string LoseSample() { return (AssetsDir() / "scenes/samples/level_end_lose.json").string(); }

// The sizes of the player crowd as the report lists them.
std::vector<int> Sizes(const json& report) {
    std::vector<int> sizes;
    for (const json& c : report["crowd"]) sizes.push_back(c["size"]);
    return sizes;
}

json RunSample(const std::string& sample, TempDir& dir) {
    const std::string report = (dir.Path() / "r.json").string();
    RunResult run = RunHerdline("sim --scene " + sample + " --start-game-at 1 --stop-on-result --seconds 40 --data-dir " +
                                dir.Path().string() + " --report " + report);
    // A lost level has to exit with 0 as well: the outcome is read from the report, not from the
    // exit code.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadJson(report);
}

TEST(LevelEndSample, TheCrowdMeetsTheCrowdsCrossesTheLineAndIsUsedUpOnTheRun) {
    TempDir dir;
    const json r = RunSample(Sample(), dir);
    const long long crossed = FrameOf(r, "OnPlayingEndLevel");
    const long long laidOut = FrameOf(r, "OnEndLevelPreperationsEnd");
    const long long won = FrameOf(r, "OnWin");
    const int planned = PlannedCrowd();
    ASSERT_GT(planned, 1);
    ASSERT_GT(crossed, 0) << r["events"];
    ASSERT_GT(won, laidOut);
    EXPECT_EQ(FrameOf(r, "OnLose"), -1);
    EXPECT_EQ(r["result"], "won");
    EXPECT_GT(r["multiplier"].get<double>(), 1.0) << "modules past the first were reached";
    // Frames count from 0, so a win on frame 900 means 901 frames run, and 60 more make 961.
    EXPECT_EQ(r["frames"].get<long long>(), won + 61) << "the run stops 60 frames after the result";

    const std::vector<int> sizes = Sizes(r);
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(sizes.front(), planned);
    EXPECT_EQ(sizes.back(), 0) << "used up on the run";
    // Before the line the enemy costs persons, then the neutral crowd joins: the series falls, then rises.
    std::vector<int> before;
    // Sizes after the crossing are left out because the run brings them down to 0, which would
    // then be the lowest.
    for (const json& c : r["crowd"])
        if (c["frame"].get<long long>() < crossed) before.push_back(c["size"]);
    ASSERT_FALSE(before.empty());
    const auto lowest = std::min_element(before.begin(), before.end());
    EXPECT_LT(*lowest, planned) << "persons lost to the enemy";
    EXPECT_GT(before.back(), *lowest) << "the neutral crowd joined";
    // What crossed the line is what the run laid out: one module per person, the first at once.
    EXPECT_EQ(laidOut - crossed, before.back() - 1);
}

TEST(LevelEndSample, TooSmallACrowdIsLostToTheEnemyBeforeTheLine) {
    TempDir dir;
    const json r = RunSample(LoseSample(), dir);
    EXPECT_EQ(r["result"], "lost");
    EXPECT_EQ(FrameOf(r, "OnPlayingEndLevel"), -1) << "lost before the line";
    EXPECT_GT(FrameOf(r, "OnLose"), 0);
    EXPECT_EQ(Sizes(r).back(), 0);
    bool said = false;
    for (const json& line : r["log"]) said = said || line["text"] == "No person is left";
    EXPECT_TRUE(said) << r["log"];
}

}  // namespace
}  // namespace herd::test
