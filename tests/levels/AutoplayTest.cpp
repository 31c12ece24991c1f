/*
 * Runs the game's program from outside and judges it by its exit code, its JSON report, its saved
 * settings or its printed lines. Each test gets its own temporary data directory, so progress
 * saved by one does not reach another. The test that runs the program twice on one directory
 * checks that level and coins carry over.
 */
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string Sim(const std::string& args, const fs::path& data, const fs::path& report) {
    return "sim " + args + " --data-dir " + data.string() + " --report " + report.string();
}

TEST(SimVisibility, GameTimeStandsStillBetweenHideAndShowAndPlayGoesOnAfter) {
    TempDir dir;
    const fs::path script = dir.Path() / "hide.json";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the program reads it.
    std::ofstream(script) << R"([{"frame": 100, "hide": true}, {"frame": 400, "show": true}])";
    RunResult run = RunHerdline(Sim("--level 1 --frames 500 --start-game-at 1 --input " + script.string(), dir.Path(),
                                    dir.Path() / "r.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json report = ReadJson(dir.Path() / "r.json");
    // The crowd's path is sampled every 10 frames: it stands where it was while hidden.
    std::map<long long, double> z;
    for (const json& p : report["crowdPath"]) z[p["frame"]] = p["position"][2];
    // Frames 110 and 390 lie ten frames inside the hidden span from 100 to 400. The count comes
    // first because z[...] would add a missing frame as 0 and hide the gap.
    ASSERT_TRUE(z.count(110) && z.count(390) && z.count(490)) << report["crowdPath"].dump();
    EXPECT_NEAR(z[390], z[110], 1e-4) << "no step while hidden";
    EXPECT_GT(z[490], z[390] + 1.0) << "running again after show";
}

TEST(SimAutoplay, FromTheLogoAFreshGameWinsLevelOneReportsItAndTheNextRunStartsOnLevelTwo) {
    TempDir dir;
    RunResult first = RunHerdline(Sim("--autoplay --stop-on-result", dir.Path(), dir.Path() / "1.json"));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    json report = ReadJson(dir.Path() / "1.json");
    EXPECT_EQ(report["result"], "won");
    EXPECT_GT(report["multiplier"].get<double>(), 1.0) << "level 1's";
    std::vector<json> calls;
    for (json call : report["analytics"]) {
        // Frame numbers are dropped so the comparison covers what was reported and in which order,
        // not when.
        call.erase("frame");
        calls.push_back(call);
    }
    const std::vector<json> expected = {{{"kind", "initialize"}},
                                        {{"kind", "initialize"}},
                                        {{"kind", "start"}, {"name", "Level_001"}}};
    // Guards begin() + 3 below, which needs three entries.
    ASSERT_GE(calls.size(), expected.size()) << report["analytics"].dump();
    EXPECT_EQ(std::vector<json>(calls.begin(), calls.begin() + 3), expected);

    // The next-level press, 30 frames after the win, saves the next level; the run ends before it begins.
    EXPECT_EQ(report["settings"]["CurrentLevel"], 2) << report["settings"].dump();
    EXPECT_EQ(report["scenes"].back()["name"], "Level1") << report["scenes"].dump();
    const long long winFrame = report["events"].back()["frame"];
    EXPECT_EQ(report["events"].back()["name"], "OnSceneEnd") << "the press's scene end is the last event";
    EXPECT_LT(report["frames"].get<long long>(), winFrame + 60) << "ended at the press, not 60 frames after the win";
    EXPECT_GT(report["coins"].get<int>(), 0);
    EXPECT_EQ(report["settings"]["Coins"], report["coins"]);
    ASSERT_GE(calls.size(), 4u) << report["analytics"].dump();
    EXPECT_EQ(calls[3], (json{{"kind", "complete"}, {"name", "Level_001"}}));
    EXPECT_EQ(calls.size(), 4u) << "nothing of level 2: " << report["analytics"].dump();

    // Uses the same data directory as the first run, so it starts from the saved level 2 and
    // coins, but writes a report of its own.
    RunResult second = RunHerdline(Sim("--autoplay --frames 300", dir.Path(), dir.Path() / "2.json"));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    json again = ReadJson(dir.Path() / "2.json");
    bool startedTwo = false;
    // value() supplies an empty name for calls that have none, such as initialize.
    for (const json& call : again["analytics"]) startedTwo = startedTwo || call.value("name", "") == "Level_002";
    EXPECT_TRUE(startedTwo) << again["analytics"].dump();
    EXPECT_EQ(again["coins"], report["coins"]) << "the coins are kept";
    EXPECT_EQ(again["screens"]["preGame"], false) << "the autoplayer pressed start";
}

// The README's play command on a machine without a display.
TEST(HeadlessPlay, WithoutADisplayTheAutoplayerPlaysTheFirstThreeLevelsAndPrintsEachResultAndItsCoins) {
    TempDir dir;
    RunResult run = RunShell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(HERDLINE_BINARY) + " play --data-dir " +
                             dir.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> results;
    for (const std::string& line : OutputLines(run.output))
        if (line.find(" coins earned, ") != std::string::npos) results.push_back(line);
    ASSERT_EQ(results.size(), 3u) << run.output;
    int total = 0;
    for (int level = 1; level <= 3; ++level) {
        const std::string& line = results[level - 1];
        const std::string head = "level " + std::to_string(level) + " won: ";
        std::size_t at = line.find(head);
        ASSERT_NE(at, std::string::npos) << line;
        int earned = 0, all = 0;
        // Reads on from just after "won: " and needs both numbers. The data directory starts
        // empty, so the second number is the sum so far: 30 earned and then 45 must read 75 in
        // all.
        ASSERT_EQ(std::sscanf(line.c_str() + at + head.size(), "%d coins earned, %d in all", &earned, &all), 2) << line;
        EXPECT_GT(earned, 0) << line;
        total += earned;
        EXPECT_EQ(all, total) << line;
    }
    const json saved = ReadJson(dir.Path() / "settings.json");
    EXPECT_EQ(saved["Coins"], total) << saved.dump();
    // The setting names the level to play next, so three wins from level 1 leave 4.
    EXPECT_EQ(saved["CurrentLevel"], 4) << saved.dump();
}

}  // namespace
}  // namespace herd::test
