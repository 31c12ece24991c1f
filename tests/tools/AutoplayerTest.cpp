// The autoplayer's choices on scenes made for one element each.
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunHerdline.h"
#include "support/TestGame.h"
#include "tools/FinalCrowdSize.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A short stretch of track with one element placed off the middle, where a crowd
// that nobody steers runs into it.
fs::path OneElementScene(const TempDir& dir, const json& element) {
    json scene = json::parse(R"({"name": "OneElement", "objects": [
        {"template": "LevelKit", "name": "Kit"},
        {"template": "Track", "name": "Track", "position": [0, 0, -10], "overrides": {"TrackLayout": {"length": 70}}},
        {"template": "Crowd", "name": "PlayerCrowd", "position": [0, 0, 0],
         "overrides": {"CrowdController": {"initialCrowdSize": 12, "debugOrigin": "Kit/FollowPoint"}}}]})");
    scene["objects"].push_back(element);
    const fs::path file = dir.Path() / "one_element.json";
    std::ofstream(file) << scene.dump();
    return file;
}

json RunScene(const fs::path& scene, const std::string& play, TempDir& dir, const std::string& reportName) {
    const fs::path report = dir.Path() / reportName;
    RunResult run = RunHerdline("sim --scene " + scene.string() + " --assets " + AssetsDir().string() + " " + play +
                                " --seconds 12 --data-dir " + dir.Path().string() + " --report " + report.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadJson(report);
}

// A standing enemy crowd's centre is where its persons stand (only the player crowd's
// is kept up to date), and a slide reaches both its ends whichever way it heads now.
TEST(AutoplayerDrawing, GoesRoundAStandingEnemyAndASlideOffTheMiddle) {
    const json cases[] = {
        {{"template", "EnemyCrowd"}, {"name", "Enemy"}, {"position", {-1.5, 0, 30}},
         {"overrides", {{"Crowd:CrowdController", {{"initialCrowdSize", 8}}}}}},
        {{"template", "SlidingBlock"}, {"name", "Slider"}, {"position", {1.5, 0.6, 30}}, {"scale", {0.6, 1, 1}}},
    };
    for (const json& element : cases) {
        SCOPED_TRACE(element["template"].get<std::string>());
        TempDir dir;
        const fs::path scene = OneElementScene(dir, element);
        const json drawn = RunScene(scene, "--autoplay", dir, "drawn.json");
        const json plain = RunScene(scene, "--start-game-at 1", dir, "plain.json");
        EXPECT_LT(FinalSize(plain), 12) << "left alone, the crowd runs into it";
        EXPECT_FALSE(drawn["walls"].empty()) << "the autoplayer drew";
        EXPECT_EQ(FinalSize(drawn), 12) << "steered clear, it loses nobody";
    }
}

}  // namespace
}  // namespace herd::test
