// Faults that load fine and then break a level quietly: validate names each one, on a
// copy of a shipped level with that one fault, in a copy of the assets folder so that
// the broken copy is still a level of the build.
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

// Gives a position because erase needs one. A missing name throws, so a renamed object stops the
// test instead of leaving the level without its fault.
std::size_t IndexOf(const json& level, const std::string& name) {
    for (std::size_t i = 0; i < level["objects"].size(); ++i)
        if (level["objects"][i].value("name", "") == name) return i;
    throw std::runtime_error("no object " + name + " in the level");
}

// The reference points into the objects array and holds only until that array is changed, so the
// cases look an object up again after an erase.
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
    // The numbers in the messages follow from the level. 60 persons at 5 a module make 12 modules,
    // the last at 121 + 11 * 3 = 154, and the run ends 1.5 further on at 155.5, beyond a track cut
    // to end at 150. 400 persons make 80 modules, which end at 121 + 79 * 3 + 1.5 = 359.5, beyond
    // 250.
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
        {"no finish line",
         [](json& l) {
             // The line and the override that refers to it go together, so the missing line is the
             // one fault left to report.
             l["objects"].erase(IndexOf(l, "FinishLine"));
             Placed(l, "Kit")["overrides"].erase("EndLevel:EndLevelManager");  // its run started at the line
         },
         {"Kit/EndLevel: EndLevelManager: the scene is a level of the build (project.json \"scenes\") but has no "
          "FinishLineCollider (the FinishLine template): the run never begins and the level never ends"}},
        {"a track too short for the run",
         [](json& l) { Placed(l, "Track")["overrides"]["TrackLayout"]["length"] = 160; },
         {"FinishLine: FinishLineCollider: the end-of-level run for the person pool's 60 persons (12 modules of 5 "
          "blocks, 3 m apart from z 121) ends at z 155.5, beyond the track's end at z 150: the crowd stops at the end "
          "wall with persons left and the level never ends (lengthen the track)"}},
        {"a pool too big for the track's run",
         [](json& l) { Placed(l, "Kit")["overrides"]["Pools:PoolManager"]["characterPoolSize"] = 400; },
         {"FinishLine: FinishLineCollider: the end-of-level run for the person pool's 400 persons (80 modules of 5 "
          "blocks, 3 m apart from z 121) ends at z 359.5, beyond the track's end at z 250: the crowd stops at the end "
          "wall with persons left and the level never ends (lengthen the track)"}},
        // The loader builds every object before it creates any, so the kit may stand last.
        {"the kit placed after the elements",
         [](json& l) {
             // The kit is copied by value before the erase destroys the element, then added again
             // at the end.
             json kit = l["objects"][IndexOf(l, "Kit")];
             l["objects"].erase(IndexOf(l, "Kit"));
             l["objects"].push_back(kit);
         },
         {}},
    };
    TempDir dir;
    const fs::path assets = dir.Path() / "assets";
    // The cases write only to this copy, so the shipped level stays as it is for the other tests.
    fs::copy(AssetsDir(), assets, fs::copy_options::recursive);
    const fs::path file = assets / "scenes" / "Level1.json";
    // Read once before the loop, because each case overwrites the file.
    const json shipped = ReadJson(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so faults do not add up from one case to the next.
        json level = shipped;
        c.breakIt(level);
        // The stream is a temporary, so it is flushed and closed at the end of this statement. A
        // stream still open could leave the validator, a separate process, with half a file.
        std::ofstream(file) << level.dump(1);
        RunResult run = RunHerdline("validate --assets " + assets.string() + " " + file.string());
        // The whole output is compared, so an extra message fails the case just as a missing one
        // does.
        EXPECT_EQ(OutputLines(run.output), ValidateOutputFor(file, c.lines)) << run.output;
        EXPECT_EQ(run.exitCode, c.lines.empty() ? 0 : 1);
    }
}

// Outside the build a scene may leave the finish line out (the samples do); once it is
// listed as a level it may not.
TEST(LevelRulesChecks, AFinishLineIsNeededOnlyByALevelOfTheBuild) {
    TempDir dir;
    const fs::path assets = dir.Path() / "assets";
    fs::copy(AssetsDir(), assets, fs::copy_options::recursive);
    const fs::path sample = assets / "scenes" / "samples" / "drawing.json";
    // The same file has to pass first, which shows that the failure further down comes from the
    // listing alone.
    RunResult outside = RunHerdline("validate --assets " + assets.string() + " " + sample.string());
    EXPECT_EQ(OutputLines(outside.output), ValidateOutputFor(sample, {})) << outside.output;

    json project = ReadJson(assets / "project.json");
    // The entry is a path from the assets folder while the validator is given the full path, so
    // the two have to be recognised as the same scene.
    project["scenes"].push_back("scenes/samples/drawing.json");
    std::ofstream(assets / "project.json") << project.dump(1);
    RunResult listed = RunHerdline("validate --assets " + assets.string() + " " + sample.string());
    EXPECT_EQ(listed.exitCode, 1);
    // Only the start of the message is looked for, so other lines about the sample do not matter
    // here.
    EXPECT_NE(listed.output.find("Kit/EndLevel: EndLevelManager: the scene is a level of the build"), std::string::npos)
        << listed.output;
}

}  // namespace
}  // namespace herd::test
