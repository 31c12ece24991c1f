#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "support/RunHerdline.h"
#include "support/TestGame.h"
#include "tools/FinalCrowdSize.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs a sample scene and returns its report; `play` is --autoplay or a bare start.
json RunSample(const std::string& sample, const std::string& play, const std::string& length, TempDir& dir,
               const std::string& reportName = "r.json") {
    const fs::path report = dir.Path() / reportName;
    RunResult run = RunHerdline("sim --scene " + (AssetsDir() / "scenes/samples" / sample).string() + " " + play + " " +
                                length + " --data-dir " + dir.Path().string() + " --report " + report.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadJson(report);
}

int Entries(const json& report, const std::string& gate) {
    int n = 0;
    for (const json& e : report["gates"]) n += e["name"] == gate;
    return n;
}

TEST(AutoplayerDrawing, TurnsTheCrowdIntoTheBetterOfTwoGates) {
    TempDir with, without;
    const json drawn = RunSample("gate_choice.json", "--autoplay", "--seconds 12", with);
    const json plain = RunSample("gate_choice.json", "--start-game-at 1", "--seconds 12", without);
    EXPECT_FALSE(drawn["walls"].empty()) << "the autoplayer drew";
    EXPECT_GT(Entries(plain, "RightGate"), 0) << "left alone, part of the crowd runs into the subtracting gate";
    EXPECT_GT(Entries(drawn, "LeftGate"), Entries(drawn, "RightGate"));
    EXPECT_GT(FinalSize(drawn), FinalSize(plain));
}

TEST(AutoplayerDrawing, LosesNoMorePersonsToTheChaseAndTheSliderThanNoDrawing) {
    TempDir with, without;
    const json drawn = RunSample("enemies_obstacles.json", "--autoplay", "--seconds 22", with);
    const json plain = RunSample("enemies_obstacles.json", "--start-game-at 1", "--seconds 22", without);
    const json sample = ReadJson(AssetsDir() / "scenes/samples/enemies_obstacles.json");
    const int start = sample["objects"][2]["overrides"]["CrowdController"]["initialCrowdSize"];
    EXPECT_LT(FinalSize(plain), start) << "the sample costs persons when nobody draws";
    EXPECT_GE(FinalSize(drawn), FinalSize(plain));
}

// The slide sweeps the left and the middle: a lane clear of only the way it is on when the
// autoplayer looks is where it comes back to while the crowd passes.
TEST(AutoplayerDrawing, KeepsTheCrowdClearOfASlidesWholeWay) {
    TempDir with, without;
    const json drawn = RunSample("side_slider.json", "--autoplay", "--seconds 12", with);
    const json plain = RunSample("side_slider.json", "--start-game-at 1", "--seconds 12", without);
    EXPECT_LT(FinalSize(plain), 10) << "left alone, the crowd runs into the slide";
    EXPECT_GE(FinalSize(drawn), 16) << "of 20";
}

TEST(AutoplayerDrawing, WinsLevelOneFromItsFirstFrame) {
    TempDir dir;
    const fs::path report = dir.Path() / "r.json";
    RunResult run = RunHerdline("sim --level 1 --autoplay --stop-on-result --data-dir " + dir.Path().string() +
                                " --report " + report.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadJson(report)["result"], "won");
}

// Every level of the campaign: the autoplayer wins each with its default seed, and a
// crowd nobody steers loses each from the third on (the first two teach).
// The campaign's levels by number (1 = the build list's first level, after logo and loading):
// one test case each, so the runs spread over the test jobs.
std::vector<int> CampaignLevelNumbers() {
    std::vector<int> numbers;
    const int levels = static_cast<int>(GameProject().BuildList().size()) - 2;
    for (int n = 1; n <= levels; ++n) numbers.push_back(n);
    return numbers;
}

TEST(AutoplayerDrawing, TheCampaignHasTwentyLevels) { EXPECT_GE(CampaignLevelNumbers().size(), 20u); }

class AutoplayerDrawingLevel : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayerDrawingLevel, WinsAndFromTheThirdOnIsLostWithoutDrawing) {
    const int n = GetParam();
    TempDir dir;
    const fs::path scene = GameProject().BuildList()[static_cast<std::size_t>(n) + 1].file;
    auto result = [&](const std::string& play) {
        const fs::path report = dir.Path() / "r.json";
        RunResult run = RunHerdline("sim --scene " + scene.string() + " " + play + " --stop-on-result --data-dir " +
                                    dir.Path().string() + " --report " + report.string());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return ReadJson(report)["result"].get<std::string>();
    };
    EXPECT_EQ(result("--autoplay"), "won");
    if (n >= 3) {
        EXPECT_EQ(result("--start-game-at 1"), "lost");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCampaignLevel, AutoplayerDrawingLevel, ::testing::ValuesIn(CampaignLevelNumbers()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AutoplayerDrawing, ASeedRepeatsTheRunByteForByte) {
    for (const char* play : {"--autoplay --seed 7", "--casual --seed 7"}) {
        SCOPED_TRACE(play);
        TempDir first, second;
        const json report = RunSample("gate_choice.json", play, "--seconds 8", first);
        RunSample("gate_choice.json", play, "--seconds 8", second);
        ASSERT_FALSE(report["walls"].empty()) << "a run with strokes in it";
        EXPECT_EQ(FileText(first.Path() / "r.json"), FileText(second.Path() / "r.json"));
    }
}

// The casual player draws through the pointer as the autoplayer does, but a few strokes
// a level and not the same ones: on a long level it draws fewer pieces of wall.
TEST(AutoplayerDrawing, TheCasualPlayerDrawsAFewStrokesALevel) {
    const fs::path scene = AssetsDir() / "scenes" / "Level17.json";
    auto played = [&](const std::string& play) {
        TempDir dir;
        const fs::path report = dir.Path() / "r.json";
        RunResult run = RunHerdline("sim --scene " + scene.string() + " " + play + " --stop-on-result --data-dir " +
                                    dir.Path().string() + " --report " + report.string());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return ReadJson(report);
    };
    const json careful = played("--autoplay --seed 2"), casual = played("--casual --seed 2");
    ASSERT_FALSE(casual["walls"].empty()) << "the casual player draws";
    EXPECT_LT(casual["walls"].size(), careful["walls"].size());
    // A stroke lays a piece about every frame; a pause between pieces starts the next stroke.
    int strokes = 0;
    long long last = -100;
    for (const json& piece : casual["walls"]) {
        if (!piece.contains("position")) continue;  // a piece's end
        const long long frame = piece["frame"].get<long long>();
        strokes += frame > last + 5;
        last = frame;
    }
    EXPECT_LE(strokes, 4) << "a few strokes a level";
}

}  // namespace
}  // namespace herd::test
