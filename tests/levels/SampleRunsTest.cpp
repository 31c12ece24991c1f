/*
 * Runs sample scenes through the command-line game and checks the crowd's path, the events, the
 * crowd sizes and the walls in the JSON report. RunSample adds the output paths, starts the
 * process and parses what it wrote, and XAt finds the crowd's sideways position at a frame. The
 * report has the same file name each time, so a test that compares two runs gives each its own
 * temporary folder.
 */
#include <gtest/gtest.h>

#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

// Runs a sample scene headless and returns its report.
nlohmann::json RunSample(const std::string& args, TempDir& dir) {
    RunResult run = RunHerdline(args + " --data-dir " + dir.Path().string() + " --report " +
                                (dir.Path() / "r.json").string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadJson(dir.Path() / "r.json");
}

// The frame must be in the path exactly. A missing one is recorded as a failure, and the 0
// returned only lets the test go on, since 0 is also a possible position.
float XAt(const nlohmann::json& report, long long frame) {
    for (const auto& p : report["crowdPath"])
        if (p["frame"] == frame) return p["position"][0].get<float>();
    ADD_FAILURE() << "no path point at frame " << frame;
    return 0.0f;
}

TEST(SampleRuns, TheCrowdTurnsAwayFromTheBlockAndKeepsEveryone) {
    TempDir dir;
    const std::string scene = (AssetsDir() / "scenes/samples/crowd_track.json").string();
    nlohmann::json report = RunSample("sim --seconds 8 --start-game-at 1 --scene " + scene, dir);
    const auto& path = report["crowdPath"];
    ASSERT_GT(path.size(), 40u);
    const auto& last = path.back()["position"];
    EXPECT_GT(last[2].get<float>(), 30.0f) << "it continues past the block at z = 14";
    EXPECT_LT(XAt(report, 200), -0.5f) << "the block stands a little right of its path: it turns left";
    // The list gains an entry when the size changes, so a single entry means that nobody was lost
    // or added.
    ASSERT_EQ(report["crowd"].size(), 1u) << "the size never changes";
    EXPECT_EQ(report["crowd"][0]["size"], 20);
}

TEST(SampleRuns, EventsAndCrowdSizesKeepTheirFramesAndTimes) {
    TempDir dir;
    const std::string scene = (AssetsDir() / "scenes/samples/crowd_track.json").string();
    const long long startAt = 30;
    const int fps = 60;
    nlohmann::json report =
        RunSample("sim --frames 90 --start-game-at " + std::to_string(startAt) + " --scene " + scene, dir);
    const auto& events = report["events"];
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "OnSceneStart");
    EXPECT_EQ(events[0]["frame"], 0) << "the level starts on the frame it became current";
    EXPECT_EQ(events[1]["name"], "OnGameStart");
    EXPECT_EQ(events[1]["frame"], startAt + 1)
        << "the start button is pressed just before that frame and clicks on its release, the next";
    for (const auto& e : events) {
        const double frame = e["frame"].get<double>();
        // An event may be stamped anywhere within its frame: frame 31 at 60 frames per second
        // allows 0.5167 to 0.5333 s. The 1e-9 takes up rounding.
        EXPECT_GE(e["time"].get<double>(), frame / fps - 1e-9) << e;
        EXPECT_LE(e["time"].get<double>(), (frame + 1) / fps + 1e-9) << e;
    }
    const nlohmann::json file = ReadJson(scene);
    int planned = -1;
    for (const auto& o : file["objects"])
        if (o.value("template", "") == "Crowd") planned = o["overrides"]["CrowdController"]["initialCrowdSize"];
    ASSERT_GT(planned, 0);
    // The whole list is compared, so a later change of size would fail here even if the first
    // entry is right.
    EXPECT_EQ(report["crowd"], nlohmann::json::array({nlohmann::json{{"frame", 0}, {"size", planned}}}))
        << "filled on the first frame and unchanged on a track without gates";
}

TEST(SampleRuns, ADrawnWallOnTheRightTurnsTheCrowdLeftAndEndsThreeSecondsLater) {
    TempDir with, without;
    const std::string scene = (AssetsDir() / "scenes/samples/drawing.json").string();
    const std::string input = (AssetsDir() / "scenes/samples/drawing_input.json").string();
    nlohmann::json drawn = RunSample("sim --seconds 6 --scene " + scene + " --input " + input, with);
    // The run without a wall is the baseline. It stays near x = 0 at frame 300, so the shift in
    // the other run can be put down to the drawing.
    nlohmann::json plain = RunSample("sim --seconds 6 --start-game-at 1 --scene " + scene, without);
    EXPECT_NEAR(XAt(plain, 300), 0.0f, 0.05f);
    EXPECT_LT(XAt(drawn, 300), XAt(plain, 300) - 0.5f);
    long long firstPlaced = -1, firstEnd = -1, ends = 0, placed = 0;
    for (const auto& w : drawn["walls"]) {
        long long frame = w["frame"];
        // An entry with a position records a piece being placed, and one without records its end.
        if (w.contains("position")) {
            ++placed;
            if (firstPlaced < 0) firstPlaced = frame;
            EXPECT_FLOAT_EQ(w["position"][1].get<float>(), 0.0f);
        } else {
            ++ends;
            if (firstEnd < 0) firstEnd = frame;
            EXPECT_EQ(w["name"], "Deactivated_By_LifeSpan");
        }
    }
    EXPECT_GT(placed, 10);
    // Equal counts mean that every placed piece has also ended within the 6 seconds of the run.
    EXPECT_EQ(ends, placed);
    EXPECT_NEAR(firstEnd - firstPlaced, 180, 1) << "3 s at 60 frames per second";
    EXPECT_TRUE(plain["walls"].empty());
}

}  // namespace
}  // namespace herd::test
