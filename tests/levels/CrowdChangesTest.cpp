/*
 * Plays sample scenes without drawing and checks that the report explains each change of the
 * crowd's size. The report keeps two records: "crowd" with the size by frame, and "changes" with
 * signed counts and their causes. ExpectChangesAddUp holds one against the other, and Totals sums
 * the counts by cause and name so the tests can judge gate, obstacle, enemy and end run.
 */
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

// The extra arguments say what ends the run, such as --stop-on-result or --seconds 30. ASSERT_EQ
// cannot be used in a function that returns a value, so a failed run is noted and the report is
// still read.
json RunSample(const std::string& scene, const std::string& extra, TempDir& dir) {
    const std::filesystem::path report = dir.Path() / "r.json";
    RunResult run = RunHerdline("sim --scene " + (AssetsDir() / scene).string() + " --start-game-at 1 " + extra +
                                " --data-dir " + dir.Path().string() + " --report " + report.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadJson(report);
}

// The last entry at or before the frame wins, so the entries must be in frame order: with size 20
// at frame 5 and 30 at frame 40, frame 39 gives 20. Before the first entry the size is 0.
int SizeAt(const json& report, long long frame) {
    int size = 0;
    for (const json& e : report["crowd"])
        if (e["frame"].get<long long>() <= frame) size = e["size"];
    return size;
}

int ChangesUpTo(const json& report, long long frame) {
    int sum = 0;
    for (const json& c : report["changes"])
        if (c["frame"].get<long long>() <= frame) sum += c["count"].get<int>();
    return sum;
}

// The crowd's size at the end of every frame that changed it, and at every change,
// is its initial fill plus the changes so far: no change goes without its cause.
void ExpectChangesAddUp(const json& report) {
    // Takes frames from both records, so a size change without a cause shows as well as a cause
    // without a size change.
    std::set<long long> frames;
    for (const json& e : report["crowd"]) frames.insert(e["frame"].get<long long>());
    for (const json& c : report["changes"]) frames.insert(c["frame"].get<long long>());
    for (long long frame : frames) EXPECT_EQ(ChangesUpTo(report, frame), SizeAt(report, frame)) << "frame " << frame;
    ASSERT_FALSE(report["changes"].empty());
    EXPECT_EQ(report["changes"][0]["cause"], "start") << "the initial fill comes first";
    EXPECT_EQ(ChangesUpTo(report, report["frames"].get<long long>()), report["crowd"].back()["size"].get<int>());
}

// Total count per "cause name".
std::map<std::string, int> Totals(const json& report) {
    std::map<std::string, int> totals;
    for (const json& c : report["changes"]) {
        EXPECT_NE(c["count"], 0) << c.dump();
        EXPECT_EQ(c["position"].size(), 3u) << c.dump();
        totals[c["cause"].get<std::string>() + " " + c["name"].get<std::string>()] += c["count"].get<int>();
    }
    return totals;
}

TEST(CrowdChanges, EveryChangeOfALevelWithAGateASliderAndAnEnemyHasItsCauseAndTheyAddUpToTheEnd) {
    TempDir dir;
    const json report = RunSample("scenes/samples/crowd_changes.json", "--stop-on-result", dir);
    ASSERT_EQ(report["result"], "won");
    ExpectChangesAddUp(report);
    EXPECT_EQ(report["crowd"].back()["size"], 0) << "a won level's crowd is used up on the end run";

    const std::map<std::string, int> totals = Totals(report);
    // Exactly five keys, so a cause the test does not expect fails here; at() below throws if an
    // expected one is missing.
    EXPECT_EQ(totals.size(), 5u) << json(totals).dump();
    EXPECT_EQ(totals.at("start PlayerCrowd"), 20);
    EXPECT_EQ(totals.at("gate AddGate"), 10) << "the add gate's ten persons all fit";
    EXPECT_LT(totals.at("obstacle Slider"), 0);
    EXPECT_LT(totals.at("enemy Chaser"), 0);
    EXPECT_GE(totals.at("enemy Chaser"), -6) << "one of ours for each of the enemy's six";
    EXPECT_LT(totals.at("endRun EndLevelModule"), 0);

    // What the player saw of each element comes with it.
    for (const json& c : report["changes"]) {
        if (c["cause"] == "gate") {
            EXPECT_EQ(c["kind"], "Add");
            EXPECT_TRUE(c["reads"].get<std::string>().starts_with("+")) << c.dump();
        }
        if (c["cause"] == "obstacle") {
            EXPECT_EQ(c["kind"], "slider");
        }
        if (c["cause"] == "endRun") {
            EXPECT_TRUE(c["multiplier"].is_number()) << c.dump();
        }
    }
    // Entry 0 is the start fill, so entry 1 is the first change on the way.
    EXPECT_EQ(report["changes"][1]["reads"], "+10") << "the gate as it read before anyone passed";
}

TEST(CrowdChanges, ARunThatEndsBeforeAResultStillAddsUpToTheSizeItEndedWith) {
    TempDir dir;
    const json report = RunSample("scenes/samples/enemies_obstacles.json", "--seconds 30", dir);
    // The 30 seconds must run out before a win or loss, so persons have to be left at the end.
    ASSERT_EQ(report["result"], "running");
    ExpectChangesAddUp(report);
    EXPECT_GT(report["crowd"].back()["size"].get<int>(), 0);
    const std::map<std::string, int> totals = Totals(report);
    EXPECT_LT(totals.at("enemy Enemy"), 0);
    EXPECT_LT(totals.at("obstacle Slider"), 0);
}

}  // namespace
}  // namespace herd::test
