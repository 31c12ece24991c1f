/*
 * Runs the program's validate command on level files and checks its exit code and its messages.
 * The first test writes a level with one obstacle and one enemy to a temporary directory after
 * spoiling one of them, and expects exit code 1 together with the exact lines for that defect. The
 * second runs the same command on the game's templates and a sample scene and expects 0, so the
 * checks are shown to accept good data too.
 */
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "crowd/CrowdFixture.h"
#include "level/ObstacleFixture.h"
#include "support/RunHerdline.h"

namespace herd::test {
namespace {

using nlohmann::json;

// Returns a reference into the document, so erasing or assigning through it changes the level that
// gets written. In an obstacle, child 0 is the moving part, child 1 holds the slide's target and
// child 2 carries the burst.
json& Child(json& object, int index) { return object["children"][index]; }

// Validate of a level holding one obstacle and one chasing enemy, each broken as the case says.
TEST(ObstacleChecks, ValidateNamesWhatAnObstacleOrAChasingEnemyLacks) {
    struct Case {
        const char* what;
        std::function<void(json& obstacle, json& enemy)> breakIt;
        std::vector<std::string> lines;  // after "<file>: "
    };
    const Case cases[] = {
        {"no model",
         [](json& o, json&) { Child(o, 0).erase("children"); },
         {"O: Obstacle: the moving part \"O/MovingPart\" has no child 0 (the model that spins)",
          "O: Obstacle: no ObstacleCollider on it or below (the trigger that hits persons)"}},
        {"no target marker",
         [](json& o, json&) { Child(o, 1).erase("children"); },
         {"O: Obstacle: no child 0 of child 1 (the target marker of the slide) while bShouldMove is set"}},
        {"no burst",
         [](json& o, json&) { Child(o, 2).erase("components"); },
         {"O/MovingPart/Model: ObstacleCollider: no ParticleSystem on child 2 of its grandparent (the burst "
          "played on a hit)"}},
        {"a solid trigger",
         [](json& o, json&) { Child(Child(o, 0), 0)["components"][2]["isTrigger"] = false; },
         {"O/MovingPart/Model: ObstacleCollider: no trigger collider on its object (the volume that hits persons)"}},
        {"a negative speed",
         [](json& o, json&) { o["components"][0]["movementSpeed"] = -1; },
         {"O: Obstacle.movementSpeed: must be at least 0, got -1"}},
        {"an enemy controller on a player crowd",
         [](json&, json& e) {
             // The key names the child object and its component, so only the nested crowd is
             // changed.
             e["overrides"] = {{"Crowd:CrowdController", {{"crowdType", "Player"}}}};
         },
         {"E/Crowd: EnemyController: the CrowdController on its object is not of crowdType Enemy"}},
        {"an enemy controller on its own",
         [](json&, json& e) {
             e = {{"name", "E"}, {"components", {{{"type", "EnemyController"}}}}};
         },
         {"E: EnemyController: its object has no parent (the enemy's group object, which its end hides)",
          "E: EnemyController: no CrowdController on its object (the enemy crowd it shows, hides and moves)"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // Both objects are built anew for each case, so one case's damage does not reach the next.
        json obstacle = ObstacleFromTemplate("SlidingBlock", "O", {0, 0.6f, 20});
        json enemy = {{"template", "ChasingEnemy"}, {"name", "E"}, {"position", {0, 0, 40}}};
        c.breakIt(obstacle, enemy);
        const auto file = dir.Path() / "obstacle_level.json";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before validate reads it.
        std::ofstream(file) << CrowdLevel(json::object(), 60, json::array({obstacle, enemy})).dump();
        RunResult run = RunHerdline("validate " + file.string());
        EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.output;
        const std::vector<std::string> got = OutputLines(run.output);
        // Each expected line must match in full, file prefix included; further lines in the output
        // are allowed.
        for (const std::string& line : c.lines)
            EXPECT_NE(std::find(got.begin(), got.end(), file.string() + ": " + line), got.end()) << c.what << "\n"
                                                                                                 << run.output;
    }
}

TEST(ObstacleChecks, TheTemplatesAndTheSamplePass) {
    for (const char* file :
         {"templates/SlidingBlock.json", "templates/SpinningBar.json", "templates/SpinningSlider.json",
          "templates/ChasingEnemy.json", "templates/EnemyCrowd.json", "scenes/samples/enemies_obstacles.json"}) {
        RunResult run = RunHerdline("validate " + (AssetsDir() / file).string());
        EXPECT_EQ(run.exitCode, 0) << file << "\n" << run.output;
    }
}

}  // namespace
}  // namespace herd::test
