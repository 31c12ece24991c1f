/*
 * Plays the level-end sample through the sim command and compares the JSON report with figures
 * worked out from the crowd size in the scene file. Because PlannedCrowd reads that size from the
 * same scene, the expected frames, multiplier and distance follow when the sample's crowd is
 * changed. A second test covers the forms that --stop-on-result accepts, with and without a count.
 */
#include <gtest/gtest.h>

#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

std::string Sample() { return (AssetsDir() / "scenes/samples/level_end.json").string(); }

// Takes the first object made from the Crowd template. The -1 for a scene without one is caught by
// the caller's check that there is more than one person.
int PlannedCrowd() {
    const json sample = ReadJson(Sample());
    for (const json& o : sample["objects"])
        if (o.value("template", "") == "Crowd") return o["overrides"]["CrowdController"]["initialCrowdSize"];
    return -1;
}

// Gives the frame of the first event with that name, or -1 if it never happened.
long long FrameOf(const json& report, const std::string& event) {
    for (const json& e : report["events"])
        if (e["name"] == event) return e["frame"];
    return -1;
}

TEST(LevelEndSample, TheCrowdCrossesTheLineAndTheRunIsLaidOutAheadOfIt) {
    TempDir dir;
    const std::string report = (dir.Path() / "r.json").string();
    RunResult run = RunHerdline("sim --scene " + Sample() + " --start-game-at 1 --stop-on-result --seconds 25 --data-dir " +
                                dir.Path().string() + " --report " + report);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json r = ReadJson(report);
    const long long crossed = FrameOf(r, "OnPlayingEndLevel");
    const long long laidOut = FrameOf(r, "OnEndLevelPreperationsEnd");
    const int persons = PlannedCrowd();
    ASSERT_GT(persons, 1);
    ASSERT_GT(crossed, 0) << r["events"];
    // With 5 persons the last module comes 4 frames after the crossing. A missing preparation
    // event makes the difference negative, so it fails here as well.
    EXPECT_EQ(laidOut - crossed, persons - 1) << "one module per frame, the first at once";
    // Nothing uses the persons up here, so the crowd runs the whole run to its closing wall.
    EXPECT_EQ(r["result"], "running");
    EXPECT_EQ(r["crowd"].back()["size"], persons);
    // Each person after the first adds 0.2: 5 persons end at 1.8.
    EXPECT_NEAR(r["multiplier"].get<double>(), 1.0 + 0.2 * (persons - 1), 1e-4) << "the last module was reached";
    // The 25 seconds asked for are 1500 frames, at 60 a second.
    EXPECT_NE(run.output.find("--stop-on-result: no result after 1500 frames; the run ended there"), std::string::npos)
        << run.output;
    const json& path = r["crowdPath"];
    ASSERT_FALSE(path.empty());
    // With 5 persons the last module stands at 60 + 6 + 3 * 4 = 78.
    const double lineZ = 60, lastModuleZ = lineZ + 6 + 3 * (persons - 1);
    EXPECT_GT(path.back()["position"][2].get<double>(), lastModuleZ) << "past the last module";
}

TEST(LevelEndSample, StopOnResultTakesAnOptionalCount) {
    struct Case {
        const char* args;
        int exitCode;
        const char* says;
    };
    // A count of 5 does not lengthen a run of 2 frames. In the third case the next word is another
    // option, so no count is taken, whereas "soon" and "-3" are refused as bad counts with exit
    // code 2.
    const Case cases[] = {
        {"sim --frames 2 --stop-on-result", 0, "no result after 2 frames"},
        {"sim --frames 2 --stop-on-result 5", 0, "no result after 2 frames"},
        {"sim --stop-on-result --frames 2", 0, "no result after 2 frames"},
        {"sim --stop-on-result soon", 2, "--stop-on-result"},
        {"sim --stop-on-result -3", 2, "--stop-on-result"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        RunResult run = RunHerdline(std::string(c.args) + " --data-dir " + dir.Path().string());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
    }
    RunResult help = RunHerdline("sim --help");
    EXPECT_NE(help.output.find("--stop-on-result [FRAMES]"), std::string::npos);
}

}  // namespace
}  // namespace herd::test
