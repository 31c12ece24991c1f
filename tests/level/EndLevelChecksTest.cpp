/*
 * Runs the herdline `validate` command on level files written to a temporary directory and
 * compares its exit code and output with the expected lines. Level() builds a sound level as JSON,
 * and a case then edits it through ManagerOf and FinishLineOf, which find their objects by
 * position. The edited level is saved, the command is run on it, and its output is split into
 * lines for comparison. The first test expects the whole output to match, the second just the
 * leading line.
 */
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A finish line and the manager of the run after it, on the game's templates: sound.
json Level() {
    json manager = {{"type", "EndLevelManager"},
                    {"moduleHolder", "EndLevel/Modules"},
                    {"signHolder", "EndLevel/Signs"},
                    {"endLevelObjectTemplate", "EndLevelModule"},
                    {"multiplierSingTemplate", "MultiplierSign"},
                    {"endLevelEndTemplate", "EndLevelEnd"},
                    {"spawnStart", "FinishLine/SpawnStart"}};
    // The order matters: ManagerOf takes entry 0 and FinishLineOf takes entry 1. A new object
    // belongs after these two, or the edits in the cases would land on the wrong one.
    json objects = {{{"name", "EndLevel"}, {"components", {manager}},
                     {"children", {{{"name", "Modules"}}, {{"name", "Signs"}}}}},
                    {{"template", "FinishLine"}, {"name", "FinishLine"}, {"position", {0, 0, 40}}}};
    return {{"name", "Level"}, {"objects", objects}};
}

// Both accessors return references into the level, so assigning to or erasing from the result
// changes the level itself. They hold just while both objects are in place: once entry 0 is
// erased, the finish line moves to index 0.
json& ManagerOf(json& level) { return level["objects"][0]["components"][0]; }
json& FinishLineOf(json& level) { return level["objects"][1]; }

TEST(EndLevelChecks, ReportWhatTheRunAndTheLineExpectOfTheirData) {
    struct Case {
        const char* what;
        std::function<void(json& level)> breakIt;
        std::vector<std::string> lines;  // after "<file>: "; empty: the level passes
    };
    // The expected lines are compared as complete text, so a reworded message in the validator has
    // to be reworded here too. A case with several findings lists them in the order they are
    // printed.
    const Case cases[] = {
        {"the sound level", [](json&) {}, {}},
        {"a module template without its child 2",
         [](json& l) { ManagerOf(l)["endLevelObjectTemplate"] = "MultiplierSign"; },
         {"EndLevel: EndLevelManager.endLevelObjectTemplate: template \"MultiplierSign\" has no child 2 (the module "
          "trigger, which records the multiplier)"}},
        {"a module template whose child 2 holds no module trigger",
         [](json& l) { ManagerOf(l)["endLevelObjectTemplate"] = "Track"; },
         {"EndLevel: EndLevelManager.endLevelObjectTemplate: template \"Track\": child 2 \"EdgeRight\" has no active "
          "EndGameModuleCollider on it or below (the module trigger)"}},
        {"a sign template without label or mesh",
         [](json& l) { ManagerOf(l)["multiplierSingTemplate"] = "FinishLine"; },
         {"EndLevel: EndLevelManager.multiplierSingTemplate: template \"FinishLine\" has no active TextLabel on its "
          "root or below (the sign stays blank)"}},
        {"no closing piece", [](json& l) { ManagerOf(l).erase("endLevelEndTemplate"); },
         {"EndLevel: EndLevelManager.endLevelEndTemplate: not set"}},
        {"a run that starts nowhere", [](json& l) { ManagerOf(l).erase("spawnStart"); },
         {"EndLevel: EndLevelManager.spawnStart: not set (needed where the scene has a finish line: the run starts "
          "there)"}},
        {"modules without spacing", [](json& l) { ManagerOf(l)["columnBetweenDistance"] = 0; },
         {"EndLevel: EndLevelManager.columnBetweenDistance: must be above 0, got 0"}},
        {"a finish line and no manager", [](json& l) { l["objects"].erase(0); },
         {"FinishLine: FinishLineCollider: the scene has no EndLevelManager to lay out the run after the line"}},
        {"a finish line that is no trigger",
         [](json& l) { FinishLineOf(l)["overrides"] = {{"BoxCollider", {{"isTrigger", false}}}}; },
         {"FinishLine: FinishLineCollider: needs a trigger collider on its object (the volume the follow body "
          "crosses)"}},
        {"a finish line the follow body passes through", [](json& l) { FinishLineOf(l)["layer"] = "EndLevel"; },
         {"FinishLine: FinishLineCollider: its layer \"EndLevel\" does not meet the \"FollowObject\" layer, so the "
          "crowd never crosses it"}},
        {"a module trigger without its volume",
         [](json& l) {
             // Appended as the third object, so the positions that ManagerOf and FinishLineOf rely
             // on stay as they are.
             l["objects"].push_back({{"name", "Module"}, {"components", {{{"type", "EndGameModuleCollider"}}}}});
         },
         {"Module: EndGameModuleCollider: needs a trigger collider on its object (the volume the crowd reaches)"}},
        {"a celebration naming an object without particles",
         [](json& l) {
             // The group gives p1 an object without particles and leaves p2 out. Both are
             // reported, each on its own line, so an absent entry counts the same as one that
             // names the wrong object.
             FinishLineOf(l)["overrides"] = {{"FinishLineCollider", {{"particlesList", {{{"p1", "FinishLine/Stripe"}}}}}}};
         },
         {"FinishLine: FinishLineCollider.particlesList: [0].p1: names no object with a ParticleSystem (nothing "
          "would play)",
          "FinishLine: FinishLineCollider.particlesList: [0].p2: names no object with a ParticleSystem (nothing "
          "would play)"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // Built anew for each case, since breakIt changes the level in place and one case's damage
        // would otherwise carry over into the next.
        json level = Level();
        c.breakIt(level);
        const fs::path file = dir.Path() / "level.json";
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before the command reads it.
        std::ofstream(file) << level.dump();
        RunResult run = RunHerdline("validate " + file.string());
        // A case without expected lines must exit with 0, one with findings with 1.
        EXPECT_EQ(run.exitCode, c.lines.empty() ? 0 : 1) << c.what << "\n" << run.output;
        // Comparing the complete output also catches extra findings: an edit that sets off a
        // second, unlisted message fails its case.
        EXPECT_EQ(OutputLines(run.output), ValidateOutputFor(file, c.lines)) << c.what;
    }
}

TEST(EndLevelChecks, ABrokenParticleGroupIsOneLoaderLine) {
    TempDir dir;
    json level = Level();
    // The number 3 is neither a path nor null, so the value fails while the level is being loaded,
    // before the checks of the test above could look at what it names.
    FinishLineOf(level)["overrides"] = {{"FinishLineCollider", {{"particlesList", {{{"p1", 3}}}}}}};
    const fs::path file = dir.Path() / "level.json";
    std::ofstream(file) << level.dump();
    RunResult run = RunHerdline("validate " + file.string());
    EXPECT_EQ(run.exitCode, 1);
    // An ASSERT, because the next check reads element 0 and would run past the end of an empty
    // list.
    ASSERT_FALSE(OutputLines(run.output).empty());
    EXPECT_EQ(OutputLines(run.output)[0], file.string() + ": FinishLine: FinishLineCollider.particlesList: [0]: p1: "
                                                    "expected an object path or null")
        << run.output;
}

}  // namespace
}  // namespace herd::test
