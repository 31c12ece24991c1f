#include <gtest/gtest.h>

#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

json RunSample(const std::string& extra, TempDir& dir) {
    RunResult run = RunHerdline("sim --scene " + (AssetsDir() / "scenes/samples/enemies_obstacles.json").string() +
                                " --seconds 30 " + extra + " --data-dir " + dir.Path().string() + " --report " +
                                (dir.Path() / "r.json").string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadJson(dir.Path() / "r.json");
}

int SizeAt(const json& report, long long frame) {
    int size = -1;
    for (const auto& e : report["crowd"])
        if (e["frame"].get<long long>() <= frame) size = e["size"];
    return size;
}

long long FrameOf(const json& entries, const std::string& name, const std::string& what) {
    for (const auto& e : entries)
        if (e["name"] == name && e["what"] == what) return e["frame"];
    return -1;
}

std::vector<std::string> WhatsOf(const json& entries, const std::string& name) {
    std::vector<std::string> all;
    for (const auto& e : entries)
        if (e["name"] == name) all.push_back(e["what"]);
    return all;
}

TEST(EnemiesObstaclesSample, TheChaseCostsThePlayerPersonsAndTheDrawnWallTurnsTheSliderBack) {
    TempDir with, without;
    const std::string input = (AssetsDir() / "scenes/samples/enemies_obstacles_input.json").string();
    const json steered = RunSample("--input " + input, with);
    const json plain = RunSample("--start-game-at 1", without);

    // The enemy shows, chases, and is used up against the player crowd person for person.
    EXPECT_EQ(WhatsOf(steered["enemies"], "Enemy"), (std::vector<std::string>{"show", "chase", "end"}));
    const long long chase = FrameOf(steered["enemies"], "Enemy", "chase");
    const long long end = FrameOf(steered["enemies"], "Enemy", "end");
    ASSERT_GT(chase, 0);
    ASSERT_GT(end, chase);
    const json enemyTemplate = ReadJson(AssetsDir() / "templates/ChasingEnemy.json");
    const int enemyPersons = enemyTemplate["children"][0]["overrides"]["CrowdController"]["initialCrowdSize"];
    EXPECT_EQ(SizeAt(steered, chase - 1) - SizeAt(steered, end), enemyPersons);
    // It shows where it was placed (z = 50 in the sample), which the plot marks.
    for (const auto& e : steered["enemies"])
        if (e["what"] == "show") {
            EXPECT_NEAR(e["position"][2].get<double>(), 50.0, 0.5) << e.dump();
        }

    // The slider turns at its ends; only with the scripted wall also at a wall, and it goes off behind the camera.
    const std::vector<std::string> slider = WhatsOf(steered["obstacles"], "Slider");
    EXPECT_NE(std::find(slider.begin(), slider.end(), "wall"), slider.end());
    const std::vector<std::string> unsteered = WhatsOf(plain["obstacles"], "Slider");
    EXPECT_EQ(std::find(unsteered.begin(), unsteered.end(), "wall"), unsteered.end());
    for (const auto* whats : {&slider, &unsteered}) {
        ASSERT_FALSE(whats->empty());
        EXPECT_EQ(whats->back(), "off");
        EXPECT_EQ(std::count(whats->begin(), whats->end(), "off"), 1);
    }
    // The slider knocked persons out after the enemy was gone.
    const long long off = FrameOf(steered["obstacles"], "Slider", "off");
    EXPECT_LT(SizeAt(steered, off), SizeAt(steered, end));
}

}  // namespace
}  // namespace herd::test
