// Faults that load fine and then break a level quietly: validate names each one, on a
// copy of a shipped level with that one fault.
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json& Placed(json& level, const std::string& name) {
    for (json& object : level["objects"])
        if (object.value("name", "") == name) return object;
    throw std::runtime_error("no object " + name + " in the level");
}

TEST(LevelRulesChecks, EachFaultThatBreaksAPlayedLevelIsOneLine) {
    struct Case {
        const char* what;
        std::function<void(json& level)> breakIt;
        std::vector<std::string> lines;  // after "<file>: "; empty: the level passes
    };
    const Case cases[] = {
        {"the shipped level", [](json&) {}, {}},
        {"the player crowd's follow point missing",
         [](json& l) { Placed(l, "PlayerCrowd")["overrides"]["CrowdController"].erase("debugOrigin"); },
         {"PlayerCrowd: CrowdController.debugOrigin: not set (the player crowd's follow point: without it the camera "
          "stays at the start)"}},
        {"a person pool smaller than the crowd",
         [](json& l) { Placed(l, "Kit")["overrides"]["Pools:PoolManager"]["characterPoolSize"] = 10; },
         {"PlayerCrowd: CrowdController.initialCrowdSize: 15 is more than the person pool holds (Kit/Pools "
          "characterPoolSize 10): the crowd starts smaller and gates add nobody"}},
        {"a finish line beyond the track's end", [](json& l) { Placed(l, "FinishLine")["position"] = {0, 0, 260}; },
         {"FinishLine: FinishLineCollider: lies at z 260, at or beyond the track's end at z 250: the crowd never "
          "crosses it"}},
    };
    TempDir dir;
    const json shipped = ReadJson(AssetsDir() / "scenes" / "Level1.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json level = shipped;
        c.breakIt(level);
        const fs::path file = dir.Path() / "Level1.json";
        std::ofstream(file) << level.dump(1);
        RunResult run = RunHerdline("validate " + file.string());
        EXPECT_EQ(OutputLines(run.output), ValidateOutputFor(file, c.lines)) << run.output;
        EXPECT_EQ(run.exitCode, c.lines.empty() ? 0 : 1);
    }
}

}  // namespace
}  // namespace herd::test
