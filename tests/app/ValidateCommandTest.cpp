/*
 * Checks the validate command by running it on small JSON levels and on the shipped assets.
 * Helpers build a sound level in memory; a case edits it, writes it to a temporary file, runs
 * validate and expects exactly the lines for that fault plus a summary. The sound level has to
 * pass by itself, or the broken ones would show more than their own fault. The shipped files must
 * pass alone and together, and in edited copies of them one expected line is looked for.
 */
#include <algorithm>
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

// A crowd laid out as CrowdController reads it: 0 follow body, 1 carriers, 2 slots,
// 3 free, 4 the count label holder.
json Crowd() {
    // nlohmann reads nested braces as an object when each element is a pair that starts with a
    // string, and as an array otherwise. So sampleRegion {4, 4} is an array, and a component needs
    // one more pair of braces to sit in a list. The children are found by index, so putting a new
    // one in between would shift the roles.
    return {{"name", "Crowd"},
            {"components",
             {{{"type", "CrowdController"}, {"crowdType", "Player"}, {"crowdFollowObject", "Crowd/FollowBody"},
               {"debugOrigin", "Crowd/FollowBody"}},
              {{"type", "RigidBody"}, {"isKinematic", true}},
              {{"type", "RandomDistributor"}, {"sampleRegion", {4, 4}}, {"seed", 1}}}},
            {"children",
             {{{"name", "FollowBody"}, {"layer", "FollowObject"}, {"components", {{{"type", "RigidBody"}}}}},
              {{"name", "Carriers"}},
              {{"name", "Slots"}},
              {{"name", "Extras"}},
              {{"name", "Info"},
               {"children", {{{"name", "Count"}, {"components", {{{"type", "TextLabel"}}}}}}}}}}};
}

// Camera, line drawing over a ground collider, a wall pool and a crowd: sound.
json Level() {
    // The order counts: the camera stands before the pool, which makes its wall pieces on creation
    // and needs the main camera by then. Cases also reach in by position, objects[0] for the
    // camera and components[0] for the pool manager. Both particle pools have size 0, so no
    // particle template is needed, and the Ground collider is on the layer that rayMask names.
    json objects = {
        {{"name", "Cam"}, {"position", {0, 9, -9}}, {"components", {{{"type", "Camera"}, {"isMain", true}}}}},
        {{"name", "LineCreator"}},
        {{"name", "Drawing"},
         {"components", {{{"type", "PlayerController"}, {"lineCreatorObject", "LineCreator"}, {"rayMask", {"Ground"}}}}}},
        {{"name", "Pools"},
         {"components",
          {{{"type", "PoolManager"}, {"wallPieceHolder", "Pools/Walls"}, {"wallPieceTemplate", "WallPiece"},
            {"characterHolder", "Pools/Persons"}, {"characterTemplate", "Person"}, {"wallPoolSize", 5},
            {"characterPoolSize", 10}, {"hitParticlePoolSize", 0}, {"gateParticlePoolSize", 0}}}},
         {"children", {{{"name", "Walls"}}, {{"name", "Persons"}}}}},
        {{"name", "Ground"}, {"layer", "Ground"}, {"components", {{{"type", "BoxCollider"}}}}},
        Crowd(),
    };
    return {{"name", "Level"}, {"objects", objects}};
}

// A neutral crowd written out as its template lays it out, but without the sphere
// that player carriers run into.
json NeutralCrowdWithoutSphere() {
    // The rest is complete, so that adding this crowd to a sound level gives a single problem
    // line.
    return {{"name", "Neutral"},
            {"components",
             {{{"type", "NeutralCrowd"}, {"pointsHolder", "Neutral/Persons"}},
              {{"type", "RandomDistributor"}, {"sampleRegion", {4, 4}}, {"seed", 1}}}},
            {"children",
             {{{"name", "Persons"}},
              {{"name", "Extras"}},
              {{"name", "Info"},
               {"children",
                {{{"name", "Badge"}, {"components", {{{"type", "SpriteRenderer"}, {"sprite", "Badge"}}}}},
                 {{"name", "Count"}, {"components", {{{"type", "TextLabel"}}}}}}}}}}};
}

// Returns a reference into the level, so edits through it change the level itself; adding to or
// erasing from the objects list can leave it dangling. It looks at the top level only and takes
// the first match. On a missing name it throws, which GoogleTest reports as a failure of the test,
// so a mistyped name does not go unnoticed.
json& Object(json& level, const std::string& name) {
    for (json& o : level["objects"])
        if (o["name"] == name) return o;
    throw std::runtime_error("no object " + name);
}

// Drops the children from index n on. n must not exceed their number, or the iterator runs past
// the end. With 2 a crowd keeps its follow body and carriers and loses slots, extras and info.
void KeepFirstChildren(json& object, std::ptrdiff_t n) {
    json& children = object["children"];
    children.erase(children.begin() + n, children.end());
}

class ValidateCommandTest : public ::testing::Test {
protected:
    // Writes over a file of the same name. The stream is a temporary and closes with the
    // statement, so the text is written out before a run reads it. A folder in the name must exist
    // already; otherwise the file does not open and nothing is reported here.
    fs::path Write(const std::string& name, const std::string& text) {
        fs::path file = dir.Path() / name;
        std::ofstream(file) << text;
        return file;
    }

    TempDir dir;
};

TEST_F(ValidateCommandTest, ASoundLevelPasses) {
    fs::path file = Write("level.json", Level().dump());
    RunResult run = RunHerdline("validate " + file.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(OutputLines(run.output), std::vector<std::string>{"1 file checked, 0 problems"});
}

// A project file is checked as the game reads it, and its build list's scenes must read.
TEST_F(ValidateCommandTest, AProjectFileIsCheckedAsAProject) {
    RunResult shipped = RunHerdline("validate " + (AssetsDir() / "project.json").string());
    EXPECT_EQ(shipped.exitCode, 0) << shipped.output;
    EXPECT_EQ(OutputLines(shipped.output), std::vector<std::string>{"1 file checked, 0 problems"});

    struct Case {
        const char* what;
        json scenes;
        std::vector<std::string> lines;  // after "<file>: "
    };
    // The project's scenes are named from its own folder, so the level is copied beside it.
    fs::create_directories(dir.Path() / "scenes");
    fs::copy_file(AssetsDir() / "scenes" / "Level1.json", dir.Path() / "scenes" / "Level1.json");
    Write("scenes/Empty.json", R"({"name": "Empty"})");
    const std::string level = "scenes/Level1.json";
    // The same level file fills the logo and loading places at index 0 and 1. The third entry is
    // scenes[2], the first level scene; with two entries there is none, even though both are level
    // files.
    const Case cases[] = {
        {"a scene that is not there", {level, level, "scenes/Gone.json"},
         {"scenes[2]: " + (dir.Path() / "scenes/Gone.json").string() + ": cannot be read: No such file or directory"}},
        {"a build without a level scene", {level, level},
         {"scenes: the build list needs a logo scene, a loading scene and at least one level scene"}},
        {"a scene without objects", {level, level, "scenes/Empty.json"},
         {"scenes[2]: " + (dir.Path() / "scenes/Empty.json").string() +
          ": top level: objects: expected a list of objects"}},
    };
    json project = ReadJson(AssetsDir() / "project.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        project["scenes"] = c.scenes;
        fs::path file = Write("project.json", project.dump());
        RunResult run = RunHerdline("validate " + file.string());
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_EQ(OutputLines(run.output), ValidateOutputFor(file, c.lines));
    }
}

// With no files it checks the assets folder's project file beside its scenes and templates.
TEST_F(ValidateCommandTest, AnAssetsFolderIsCheckedWithItsProjectFile) {
    const fs::path assets = dir.Path() / "assets";
    fs::copy(AssetsDir(), assets, fs::copy_options::recursive);
    RunResult sound = RunHerdline("validate --assets " + assets.string());
    EXPECT_EQ(sound.exitCode, 0) << sound.output;

    json project = ReadJson(assets / "project.json");
    project["scenes"].push_back("scenes/Gone.json");
    std::ofstream(assets / "project.json") << project.dump(1);
    RunResult run = RunHerdline("validate --assets " + assets.string());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::vector<std::string> lines = OutputLines(run.output);
    ASSERT_EQ(lines.size(), 2u) << run.output;
    const std::string gone = "scenes[" + std::to_string(project["scenes"].size() - 1) + "]";
    EXPECT_EQ(lines[0], (assets / "project.json").string() + ": " + gone + ": " + (assets / "scenes/Gone.json").string() +
                            ": cannot be read: No such file or directory");
    // The count of files is taken from the sound run instead of being written here, so adding
    // assets does not break the test: "40 files checked, 0 problems" becomes "40 files checked, 1
    // problem".
    std::string summary = OutputLines(sound.output).back();  // "N files checked, 0 problems"
    summary.replace(summary.find("0 problems"), std::string("0 problems").size(), "1 problem");
    EXPECT_EQ(lines[1], summary) << "the same files, the project among them";
}

TEST_F(ValidateCommandTest, ReportsWhatTheGameExpectsOfItsData) {
    struct Case {
        const char* what;
        std::function<void(json& level)> breakIt;
        std::vector<std::string> lines;  // after "<file>: "
    };
    // A fault can give several lines when several components depend on it: without a camera both
    // the drawing and the pool complain. Cutting the crowd to 2 children reports indexes 2 and 4
    // but not 3. The missing wall template counts because wallPoolSize is still 5. A radius of
    // 1e-05 over a 4 by 4 region means about 400000 cells along a side even with cells as wide as
    // the radius.
    const Case cases[] = {
        {"a crowd without its slot holder",
         [](json& l) { KeepFirstChildren(Object(l, "Crowd"), 2); },  // only the follow body and the carriers
         {"Crowd: CrowdController: the object has no child 2 (slot holder); it has 2 children",
          "Crowd: CrowdController: the object has no child 4 (count label holder); it has 2 children"}},
        {"a crowd whose follow body is on another layer",
         [](json& l) { Object(l, "Crowd")["children"][0]["layer"] = "Crowd"; },
         {"Crowd: CrowdController: child 0 (follow body) \"FollowBody\" is on layer \"Crowd\", expected "
          "\"FollowObject\""}},
        {"a pool without a wall template", [](json& l) { Object(l, "Pools")["components"][0].erase("wallPieceTemplate"); },
         {"Pools: PoolManager.wallPieceTemplate: not set (needed while wallPoolSize is above 0)"}},
        {"a negative pool size", [](json& l) { Object(l, "Pools")["components"][0]["wallPoolSize"] = -3; },
         {"Pools: PoolManager.wallPoolSize: must be 0 to 10000, got -3"}},
        {"a scene with no main camera", [](json& l) { l["objects"].erase(0); },
         {"Drawing: PlayerController: the scene has no main camera; lines are drawn through it",
          "Pools: PoolManager: the scene has no main camera; wall pieces end by their distance from it"}},
        {"a camera after the pool",
         [](json& l) {
             // The copy is taken before the erase, which destroys the original. Put back at the
             // end, the camera still exists, so the complaint is about order and not about a
             // missing camera.
             json camera = l["objects"][0];
             l["objects"].erase(0);
             l["objects"].push_back(camera);
         },
         {"Pools: PoolManager: the main camera \"Cam\" comes after the pool in scene order; the pool makes its wall "
          "pieces on creation, before that camera exists (move the camera above the pool)"}},
        {"drawing onto no ground", [](json& l) { Object(l, "Ground")["layer"] = "Default"; },
         {"Drawing: PlayerController.rayMask: names no layer of a collider in the scene; the pointer's ray has no "
          "ground to land on"}},
        {"a neutral crowd without its sphere collider", [](json& l) { l["objects"].push_back(NeutralCrowdWithoutSphere()); },
         {"Neutral: NeutralCrowd: the object has no SphereCollider (the volume player carriers run into)"}},
        {"person contacts on an object that has no body",
         [](json& l) { l["objects"].push_back({{"name", "Carrier"}, {"components", {{{"type", "SpringCollider"}}}}}); },
         {"Carrier: SpringCollider: the object has no Collider (its touches come through it)",
          "Carrier: SpringCollider: the object has no RigidBody (contacts need a moving body)"}},
        {"a formation region far beyond any track",
         [](json& l) { Object(l, "Crowd")["components"][2]["sampleRegion"] = {4, 1e4}; },
         {"Crowd: RandomDistributor.sampleRegion: must be at most 1000, got 10000"}},
        {"more tries per point than any formation uses",
         [](json& l) { Object(l, "Crowd")["components"][2]["rejectionSamples"] = 2000000000; },
         {"Crowd: RandomDistributor.rejectionSamples: must be 0 to 1000, got 2000000000"}},
        {"a sampling radius too small for the grid",
         [](json& l) { Object(l, "Crowd")["components"][2]["radius"] = 1e-5; },
         {"Crowd: RandomDistributor.radius: a radius of 1e-05 over this region needs more than 4194304 grid cells, "
          "which the sampler does not hold (only the middle of the formation would be sampled)"}},
        {"a loading scene without saved progress",
         [](json& l) {
             l["objects"].push_back({{"name", "Flow"}, {"components", {{{"type", "SceneSystem"}, {"sceneType", "Loading"}}}}});
             // The object has the name but no component, so a check by object name would miss the
             // fault.
             l["objects"].push_back({{"name", "PreferenceManager"}});
         },
         {"Flow: SceneSystem: a loading scene picks the level to load from the saved progress, but the scene has no "
          "PreferenceManager (level 1 would load every time)"}},
        {"a pooled template carrying a single-instance manager",
         [](json& l) {
             json& pool = Object(l, "Pools")["components"][0];
             // A size of 1 makes the pool need a particle template, and the holder is set as well
             // so that the template is the one thing left to complain about. LevelKit draws two
             // lines: it lacks a ParticleSystem on its root and carries a manager.
             pool["hitParticlePoolSize"] = 1;
             pool["hitParticleHolder"] = "Pools/Walls";
             pool["hitParticleTemplate"] = "LevelKit";
         },
         {"Pools: PoolManager.hitParticleTemplate: template \"LevelKit\" has no ParticleSystem on its root (the burst it plays)",
          "Pools: PoolManager.hitParticleTemplate: template \"LevelKit\" carries a GameManager, which a scene keeps "
          "one of: its copies would remove themselves"}},
        {"a person template the crowd cannot animate",
         [](json& l) { Object(l, "Pools")["components"][0]["characterTemplate"] = "WallPiece"; },
         {"Pools: PoolManager.characterTemplate: template \"WallPiece\" has no Animator on its root or below (the "
          "crowd sets its Speed)"}},
    };
    for (const Case& c : cases) {
        json level = Level();
        c.breakIt(level);
        fs::path file = Write("level.json", level.dump());
        RunResult run = RunHerdline("validate " + file.string());
        EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.output;
        EXPECT_EQ(OutputLines(run.output), ValidateOutputFor(file, c.lines)) << c.what;
    }
}

TEST_F(ValidateCommandTest, ANumberBeyondADoubleIsOneLineNotACrash) {
    // 1e400 is beyond the largest double, about 1.8e308, so it cannot be set through the json
    // object and goes in as text. dump() without an indent writes one line with no space after the
    // colon, which the search string relies on.
    std::string text = Level().dump();
    const std::string size = "\"wallPoolSize\":5";
    ASSERT_NE(text.find(size), std::string::npos);
    text.replace(text.find(size), size.size(), "\"wallPoolSize\":1e400");
    fs::path file = Write("level.json", text);
    RunResult validate = RunHerdline("validate " + file.string());
    EXPECT_EQ(validate.exitCode, 1) << validate.output;
    // The place is the number's last character (the text is one line).
    std::string column = std::to_string(text.find("1e400") + std::string("1e400").size());
    EXPECT_EQ(OutputLines(validate.output)[0], file.string() + ": line 1, column " + column + ": number overflow parsing '1e400'");
    RunResult sim = RunHerdline("sim --frames 2 --data-dir " + dir.Path().string() + " --scene " + file.string());
    EXPECT_EQ(sim.exitCode, 1) << sim.output;
    EXPECT_NE(sim.output.find("number overflow"), std::string::npos) << sim.output;
}

TEST_F(ValidateCommandTest, ASceneWhoseChecksFailStillRunsInSim) {
    json level = Level();
    KeepFirstChildren(Object(level, "Crowd"), 2);
    fs::path file = Write("level.json", level.dump());
    RunResult validate = RunHerdline("validate " + file.string());
    ASSERT_EQ(validate.exitCode, 1);
    RunResult sim = RunHerdline("sim --frames 30 --data-dir " + dir.Path().string() + " --scene " + file.string());
    EXPECT_EQ(sim.exitCode, 0) << sim.output;
    // It warns of each problem validate names, and runs on.
    std::vector<std::string> problems = OutputLines(validate.output);
    problems.pop_back();  // the summary
    std::vector<std::string> warned;
    // The prefix is 23 characters long, so what is left starts at the file path, as in validate's
    // own lines.
    for (const std::string& line : OutputLines(sim.output))
        if (line.starts_with("herdline sim: warning: ")) warned.push_back(line.substr(23));
    // Two empty lists would be equal as well.
    EXPECT_FALSE(problems.empty());
    EXPECT_EQ(warned, problems) << sim.output;
}

TEST_F(ValidateCommandTest, ATemplateFileIsCheckedFromItsRootWithoutSceneWideChecks) {
    // Line drawing alone: as a template its line creator is its own child and it needs no camera or ground.
    json drawing = {{"name", "Drawing"},
                    {"components", {{{"type", "PlayerController"}, {"lineCreatorObject", "Tip"}, {"rayMask", {"Ground"}}}}},
                    {"children", {{{"name", "Tip"}}}}};
    // A file holding a bare object is taken as a template. Paths then start below its root, so the
    // line creator is just Tip.
    fs::path templateFile = Write("Drawing.json", drawing.dump());
    RunResult asTemplate = RunHerdline("validate " + templateFile.string());
    EXPECT_EQ(asTemplate.exitCode, 0) << asTemplate.output;
    EXPECT_EQ(OutputLines(asTemplate.output), std::vector<std::string>{"1 file checked, 0 problems"});

    // In a scene, paths start from the top level, so the same child needs its parent's name in
    // front. The same object now draws both scene-wide complaints, which shows that the template
    // run left them out.
    drawing["components"][0]["lineCreatorObject"] = "Drawing/Tip";
    fs::path sceneFile = Write("scene.json", json{{"name", "S"}, {"objects", {drawing}}}.dump());
    RunResult asScene = RunHerdline("validate " + sceneFile.string());
    EXPECT_EQ(asScene.exitCode, 1) << asScene.output;
    EXPECT_EQ(OutputLines(asScene.output),
              (std::vector<std::string>{
                  sceneFile.string() + ": Drawing: PlayerController.rayMask: names no layer of a collider in the scene; "
                                       "the pointer's ray has no ground to land on",
                  sceneFile.string() + ": Drawing: PlayerController: the scene has no main camera; lines are drawn "
                                       "through it",
                  "1 file checked, 2 problems"}));
}

// project.json lies outside both folders and is not in the list. Sorting is needed because
// directory iteration has no fixed order.
std::vector<fs::path> ShippedFiles() {
    std::vector<fs::path> files;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : fs::recursive_directory_iterator(AssetsDir() / folder))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ValidateShippedData, EveryShippedSceneAndTemplatePassesOneByOne) {
    std::vector<fs::path> files = ShippedFiles();
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        RunResult run = RunHerdline("validate " + file.string());
        EXPECT_EQ(run.exitCode, 0) << file << "\n" << run.output;
        EXPECT_EQ(OutputLines(run.output), std::vector<std::string>{"1 file checked, 0 problems"}) << file;
    }
}

TEST(ValidateShippedData, TheShippedFilesPassAllTogether) {
    std::vector<fs::path> files = ShippedFiles();
    std::string args;
    for (const fs::path& file : files) args += " " + file.string();
    RunResult named = RunHerdline("validate" + args);
    EXPECT_EQ(named.exitCode, 0) << named.output;
    EXPECT_EQ(OutputLines(named.output), std::vector<std::string>{std::to_string(files.size()) + " files checked, 0 problems"});

    RunResult all = RunHerdline("validate");
    EXPECT_EQ(all.exitCode, 0) << all.output;
    // Without file arguments the project file is checked too, so the count is not compared with
    // the list above; a single line means a summary and no problem.
    EXPECT_EQ(OutputLines(all.output).size(), 1u) << all.output;
}

// A copy of the shipped assets with one file edited: validate over the copy must
// name the fault where a designer would look for it.
TEST(ValidateShippedData, BrokenCopiesOfTheShippedDataAreEachReported) {
    struct Case {
        const char* what;
        const char* file;  // below the assets folder
        std::function<void(json& data)> breakIt;
        const char* expected;  // a line of the output, after "<copy>/"
    };
    // An edit to a template can show up in a scene that uses it: the crowd template is cut, but
    // the line names PlayerCrowd in Level1. A fault can also be named by the template's own path,
    // as with the gate.
    const Case cases[] = {
        {"a crowd missing its slot holder", "templates/Crowd.json",
         [](json& crowd) { KeepFirstChildren(crowd, 2); },
         "scenes/Level1.json: PlayerCrowd: CrowdController: the object has no child 2 (slot holder); it has 2 "
         "children"},
        {"a gate without its collider", "templates/Gate.json",
         [](json& gate) {
             for (json& child : gate["children"])
                 if (child["name"] == "Trigger") {
                     json& components = child["components"];
                     components.erase(std::remove_if(components.begin(), components.end(),
                                                     [](const json& c) { return c["type"] == "BoxCollider"; }),
                                      components.end());
                 }
         },
         "templates/Gate.json: Gate/Trigger: GateCollider: no trigger collider on its object (the volume the crowd "
         "runs through)"},
        {"a misspelt layer", "scenes/Level1.json",
         [](json& level) { Object(level, "PlayerCrowd")["layer"] = "Crwod"; },
         "scenes/Level1.json: PlayerCrowd: layer: unknown layer \"Crwod\" (layers come from project.json)"},
        {"a screen tree missing its start button", "templates/GameCanvas.json",
         [](json& canvas) {
             // Searches depth first and stops at the first StartButton. A lambda cannot call
             // itself by name, hence the std::function. It returns right after the erase because
             // that makes the loop's iterator invalid, and the true result ends the loops further
             // up as well.
             std::function<bool(json&)> removeStart = [&](json& object) {
                 if (!object.contains("children")) return false;
                 json& children = object["children"];
                 for (auto it = children.begin(); it != children.end(); ++it) {
                     if ((*it)["name"] == "StartButton") {
                         children.erase(it);
                         return true;
                     }
                     if (removeStart(*it)) return true;
                 }
                 return false;
             };
             // A failure here leaves only this lambda, not the test, but is still recorded.
             // Erasing the button moves its later siblings down one index, so 2/1/0/1 now leads to
             // Tutorial, which has no Button.
             ASSERT_TRUE(removeStart(canvas));
         },
         "scenes/Level1.json: Kit/UI: UIManager.gameCanvas: 2/1/0/1 (startButtonSmall): "
         "\"Kit/GameCanvas/InGameCanvas/Restricted/PreGame/Tutorial\" carries no Button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path copy = dir.Path() / "assets";
        fs::copy(AssetsDir(), copy, fs::copy_options::recursive);
        json data = ReadJson(copy / c.file);
        c.breakIt(data);
        std::ofstream(copy / c.file) << data.dump(1);

        RunResult run = RunHerdline("validate --assets " + copy.string());
        EXPECT_EQ(run.exitCode, 1) << run.output;
        std::vector<std::string> lines = OutputLines(run.output);
        // The expected text begins with a path below the assets folder, so joining it to the
        // copy's path gives the whole output line; the slashes further on are left as they are.
        std::string expected = (copy / c.expected).string();
        // One edit may cause lines in other files too, so the line is looked for instead of
        // comparing the whole output.
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n" << run.output;
    }
}

}  // namespace
}  // namespace herd::test
