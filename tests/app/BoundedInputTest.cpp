// Data that validate used to pass and that then hung the game, filled its memory or was
// read differently by the game: each is one line naming the file and the place, from
// validate and from the game alike, and exit code 1.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One case of a table: a label for the failure trace, the entire content of the file to write, and
// the message expected for it.
struct BadFile {
    const char* what;
    std::string text;
    std::string line;  // after "<file>: "
};

// Wraps the JSON of one object in the smallest scene around it, so that the object is the only
// thing a case can be refused for.
std::string Scene(const std::string& object) { return "{\"name\": \"L\", \"objects\": [" + object + "]}"; }

// Gives each test an assets folder of its own that behaves like the shipped one but can be changed
// file by file. GoogleTest builds a new fixture for every test, so a rewritten project file or
// level does not reach the next one; cases within one test do share the folder.
class BoundedInputTest : public ::testing::Test {
protected:
    // The shipped assets as links, but for project.json (copied, so a case can rewrite
    // it), the templates (linked one by one beside the extra ones) and the level scenes.
    void SetUp() override {
        fs::create_directories(assets / "templates");
        fs::create_directories(assets / "scenes");
        for (const auto& entry : fs::directory_iterator(DefaultAssetsDir())) {
            const fs::path name = entry.path().filename();
            // These three must not be linked whole: a file written into a linked folder would land
            // in the shipped assets.
            if (name == "templates" || name == "scenes" || name == "project.json") continue;
            fs::create_symlink(entry.path(), assets / name);
        }
        for (const char* folder : {"templates", "scenes"})
            for (const auto& entry : fs::directory_iterator(DefaultAssetsDir() / folder))
                fs::create_symlink(entry.path(), assets / folder / entry.path().filename());
        fs::copy_file(DefaultAssetsDir() / "project.json", assets / "project.json");
        // Six one-line templates that place ten of the next: a million objects.
        for (int i = 1; i <= 6; ++i) {
            // Fan1 to Fan5 each place ten of the following template and Fan6 places ten leaves.
            // Counting from the end, Fan6 makes 1 + 10 = 11 objects, Fan5 makes 1 + 10 x 11 = 111,
            // and so on to 111111 for Fan2 and 1111111 for Fan1, the figures the messages below
            // quote.
            std::string next = i < 6 ? "Fan" + std::to_string(i + 1) : "Leaf";
            std::string children;
            for (int k = 0; k < 10; ++k) children += std::string(k ? ", " : "") + "{\"template\": \"" + next + "\"}";
            Write("templates/Fan" + std::to_string(i) + ".json", "{\"name\": \"F\", \"children\": [" + children + "]}");
        }
        // The leaf has no children, which ends the chain.
        Write("templates/Leaf.json", "{\"name\": \"Leaf\"}");
    }

    // Replaces one file of the test's assets folder and returns its path. The removal comes first
    // because the name may be a link: opening it for writing would follow the link and overwrite
    // the shipped file, whereas removing it drops only the link. The stream is a temporary, so the
    // text is on disk before the command that reads it starts.
    fs::path Write(const std::string& name, const std::string& text) {
        fs::path file = assets / name;
        fs::remove(file);
        std::ofstream(file) << text;
        return file;
    }

    // Runs 30 frames at most on the test's assets, with saved data and report kept in the
    // temporary folder. The caller's arguments choose the level, scene or input.
    RunResult Sim(const std::string& args) {
        return RunHerdline("sim --frames 30 --assets " + assets.string() + " --data-dir " + (dir.Path() / "data").string() +
                           " --report " + (dir.Path() / "report.json").string() + " " + args);
    }

    // Without a newline find returns npos, and substr then gives the whole text.
    static std::string FirstLine(const std::string& output) { return output.substr(0, output.find('\n')); }

    // Must stay declared before the assets path, whose initializer reads it; members are
    // initialized in the order of their declaration.
    TempDir dir;
    fs::path assets = dir.Path() / "assets";
};

TEST_F(BoundedInputTest, SceneFilesAreOneLineInValidateAndSim) {
    json level = ReadJson(DefaultAssetsDir() / "scenes/Level1.json");
    // The pool is reached through an override on the level's first object, so the message has to
    // name the child that owns it, Kit/Pools, and not just the file.
    level["objects"][0]["overrides"]["Pools:PoolManager"]["characterPoolSize"] = 100000000;
    // The second case shows that the budget counts the whole scene: A is 1 object, two copies of
    // Fan2 bring it to 1 + 2 x 111111 = 222223, and the third would make 333334, past 250000,
    // although each copy alone would fit. The values of 1e30 still fit a float, so it takes a
    // range check to refuse them.
    const BadFile cases[] = {
        {"a template that fans out to a million objects", Scene("{\"template\": \"Fan1\", \"name\": \"A\"}"),
         "A: template: template \"Fan1\" makes 1111111 objects, more than a scene may hold (250000); templates: "
         "\"Fan1\" > \"Fan2\" > \"Fan3\" > \"Fan4\" > \"Fan5\" > \"Fan6\" > \"Leaf\""},
        {"three copies that together pass the budget",
         Scene("{\"name\": \"A\", \"children\": [{\"template\": \"Fan2\"}, {\"template\": \"Fan2\"}, "
               "{\"template\": \"Fan2\"}]}"),
         "A/Fan2: template: template \"Fan2\" makes 111111 objects, which would take the scene past the 250000 it "
         "may hold (it has 222223); templates: "
         "\"Fan2\" > \"Fan3\" > \"Fan4\" > \"Fan5\" > \"Fan6\" > \"Leaf\""},
        {"a person pool of 100,000,000", level.dump(),
         "Kit/Pools: PoolManager.characterPoolSize: must be 0 to 10000, got 100000000"},
        {"a scene name that is not a string", "{\"name\": 5, \"objects\": []}",
         "top level: name: expected the scene's name as a string, got 5"},
        {"a colour of 1e30", Scene("{\"name\": \"A\", \"components\": [{\"type\": \"TextLabel\", \"color\": [1e30, 0, 0, 1]}]}"),
         "A: TextLabel.color: each channel must be 0 to 1, got [1e+30,0,0,1]"},
        {"a negative colour", Scene("{\"name\": \"A\", \"components\": [{\"type\": \"SpriteRenderer\", \"color\": [0, -1, 0]}]}"),
         "A: SpriteRenderer.color: each channel must be 0 to 1, got [0,-1,0]"},
        {"a collider of 1e30", Scene("{\"name\": \"A\", \"components\": [{\"type\": \"SphereCollider\", \"radius\": 1e30}]}"),
         "A: SphereCollider.radius: must be 0 to 10000, got 1e+30"},
        {"a text of 1e30", Scene("{\"name\": \"A\", \"components\": [{\"type\": \"TextLabel\", \"size\": 1e30}]}"),
         "A: TextLabel.size: must be 0 to 10000, got 1e+30"},
        {"a track of 1e30", Scene("{\"name\": \"A\", \"components\": [{\"type\": \"TrackLayout\", \"length\": 1e30}]}"),
         "A: TrackLayout.length: must be above 0 and at most 10000, got 1e+30"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path file = dir.Path() / "level.json";
        std::ofstream(file, std::ios::trunc) << c.text;
        RunResult validate = RunHerdline("validate --assets " + assets.string() + " " + file.string());
        EXPECT_EQ(validate.exitCode, 1) << validate.output.substr(0, 500);
        // Validate must give the message as its very first line, with nothing in front of the file
        // name. The sim below may put its own prefix before it, so there the text is only searched
        // for.
        EXPECT_EQ(FirstLine(validate.output), file.string() + ": " + c.line);
        RunResult sim = Sim("--scene " + file.string());
        EXPECT_EQ(sim.exitCode, 1) << sim.output.substr(0, 500);
        EXPECT_NE(sim.output.find(file.string() + ": " + c.line), std::string::npos) << sim.output.substr(0, 500);
    }
}

TEST_F(BoundedInputTest, ProjectFilesAreOneLineInValidateAndEveryCommand) {
    const json shipped = ReadJson(DefaultAssetsDir() / "project.json");
    // Applies one change to a fresh copy of the shipped project file. Everything else in it stays
    // valid, so the message can only be about that change, and no case sees another's.
    auto with = [&](const std::function<void(json&)>& change) {
        json p = shipped;
        change(p);
        return p.dump();
    };
    // The small steps show why the number is checked as written: 1e-50 is below the smallest float
    // and would turn into 0, while 1e-40 survives only as a denormal. At the other end, -1e39 is
    // beyond the largest float, about 3.4e38, and 18446744073709551615 is 2^64 - 1, which no int
    // holds. The messages quote the value from the file, not a converted one. The misspelt keys
    // stand beside the correct ones, so nothing is missing and only the unknown key can be
    // reported.
    const BadFile cases[] = {
        {"a step that is 0 as a float",
         with([](json& p) { p["physics"]["fixedStep"] = 1e-50; }), "physics.fixedStep: must be 0.001 to 0.1, got 1e-50"},
        {"a step that is a denormal float",
         with([](json& p) { p["physics"]["fixedStep"] = 1e-40; }), "physics.fixedStep: must be 0.001 to 0.1, got 1e-40"},
        {"a step of a microsecond",
         with([](json& p) { p["physics"]["fixedStep"] = 1e-6; }), "physics.fixedStep: must be 0.001 to 0.1, got 1e-06"},
        {"a step that never comes",
         with([](json& p) { p["physics"]["fixedStep"] = 1e19; }), "physics.fixedStep: must be 0.001 to 0.1, got 1e+19"},
        {"gravity beyond a float",
         with([](json& p) { p["physics"]["gravity"] = {0, -1e39, 0}; }),
         "physics.gravity: must be -1000 to 1000, got -1e+39"},
        {"a misspelt top-level key", with([](json& p) { p["phsyics"] = p["physics"]; }),
         "phsyics: unknown key (layers, tags, ignoredCollisions, physics, render, scenes)"},
        {"a misspelt physics key", with([](json& p) { p["physics"]["fixedstep"] = 0.01; }),
         "physics.fixedstep: unknown key (fixedStep, raysHitTriggers, gravity, threads)"},
        {"a negative thread count", with([](json& p) { p["physics"]["threads"] = -1; }),
         "physics.threads: must be 0 to 64, got -1"},
        {"more threads than the library runs", with([](json& p) { p["physics"]["threads"] = 65; }),
         "physics.threads: must be 0 to 64, got 65"},
        {"a thread count beyond an int", with([](json& p) { p["physics"]["threads"] = 18446744073709551615ull; }),
         "physics.threads: must be 0 to 64, got 18446744073709551615"},
        {"half a thread", with([](json& p) { p["physics"]["threads"] = 2.5; }),
         "physics.threads: expected a whole number, got 2.5"},
        {"an absolute scene entry", with([](json& p) { p["scenes"][2] = "/etc/passwd"; }),
         "scenes[2]: \"/etc/passwd\" is not a file of the assets folder (a relative path without \"..\")"},
        {"a scene entry that climbs out", with([](json& p) { p["scenes"][2] = "scenes/../../Level1.json"; }),
         "scenes[2]: \"scenes/../../Level1.json\" is not a file of the assets folder (a relative path without \"..\")"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path file = Write("project.json", c.text);
        RunResult validate = RunHerdline("validate " + file.string());
        EXPECT_EQ(validate.exitCode, 1) << validate.output.substr(0, 500);
        EXPECT_EQ(FirstLine(validate.output), file.string() + ": " + c.line);
        // The level asked for is a good one, so the refusal has to come from reading the project
        // file.
        RunResult sim = Sim("--level 1");
        EXPECT_EQ(sim.exitCode, 1) << sim.output.substr(0, 500);
        EXPECT_NE(sim.output.find(file.string() + ": " + c.line), std::string::npos) << sim.output.substr(0, 500);
    }
}

// A scene of the build list is a scene, whatever it holds: validate checks it as the
// game loads it, not as a template.
TEST_F(BoundedInputTest, ABuildListSceneWithoutObjectsIsRefusedByValidateAsByTheGame) {
    // A file with just a name is a valid template, as Leaf.json is, so only its place in the build
    // list tells validate to expect objects here.
    fs::path scene = Write("scenes/Level1.json", "{\"name\": \"Level1\"}");
    const std::string line = scene.string() + ": top level: objects: expected a list of objects";
    RunResult all = RunHerdline("validate --assets " + assets.string());
    EXPECT_EQ(all.exitCode, 1);
    // The whole folder is checked, so the message may follow other lines; the newlines around it
    // make sure it is a complete line.
    EXPECT_NE(all.output.find("\n" + line + "\n"), std::string::npos) << all.output.substr(0, 500);
    RunResult one = RunHerdline("validate --assets " + assets.string() + " " + scene.string());
    EXPECT_EQ(one.exitCode, 1);
    EXPECT_EQ(FirstLine(one.output), line);
    RunResult project = RunHerdline("validate " + (assets / "project.json").string());
    EXPECT_EQ(project.exitCode, 1);
    // Reached through the project file, the same message gains the entry that leads to the scene:
    // scenes[2] is Level1.json.
    EXPECT_EQ(FirstLine(project.output), (assets / "project.json").string() + ": scenes[2]: " + line);
    RunResult sim = Sim("--level 1");
    EXPECT_EQ(sim.exitCode, 1);
    EXPECT_NE(sim.output.find(line), std::string::npos) << sim.output.substr(0, 500);
}

TEST_F(BoundedInputTest, InputScriptPositionsHoldOnePointOfOneKind) {
    const std::string expected = ": unknown key of a position (a position is [x, y] in screen pixels or {\"world\": [x, z]})";
    // The cases go through down, move and click in turn, and each message names the action along
    // with the stray key. In the first case both points are well formed, so what is refused is
    // having the two together.
    const BadFile cases[] = {
        {"a screen point beside the world point", R"([{"frame": 1, "down": {"screen": [540, 700], "world": [0, 12]}}])",
         "[0]: down.screen" + expected},
        {"an unknown key beside the world point", R"([{"frame": 1, "move": {"world": [0, 12], "height": 2}}])",
         "[0]: move.height" + expected},
        {"a position with no world point", R"([{"frame": 1, "click": {"x": 3}}])", "[0]: click.x" + expected},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path file = dir.Path() / "run_input.json";
        std::ofstream(file, std::ios::trunc) << c.text;
        RunResult validate = RunHerdline("validate --assets " + assets.string() + " " + file.string());
        EXPECT_EQ(validate.exitCode, 1) << validate.output.substr(0, 500);
        EXPECT_EQ(FirstLine(validate.output), file.string() + ": " + c.line);
        RunResult sim = Sim("--level 1 --input " + file.string());
        EXPECT_EQ(sim.exitCode, 1) << sim.output.substr(0, 500);
        EXPECT_NE(sim.output.find(file.string() + ": " + c.line), std::string::npos) << sim.output.substr(0, 500);
    }
}

// Formations the game can still play but no designer means: validate names them, and
// the run ends with the crowd bounded.
TEST_F(BoundedInputTest, CrowdFormationsTooDenseOrTooLargeAreProblemsAndStillEnd) {
    // Here validate and the run say different things about the same file, so each case carries two
    // messages.
    struct Case {
        const char* what;
        json distributor;
        std::string line;  // validate's, after "<file>: "
        std::string runLine;  // what the run says of it, or ""
    };
    // The first case changes only the spacing, and at 0.05 against a carrier's 0.6 it also yields
    // 9717 points. Validate speaks of the spacing first, while the run reports the cut to 4096
    // slots. The second case spreads its points over a huge region, so validate's first complaint
    // is the count of 32768.
    const Case cases[] = {
        {"points closer than a carrier is wide", {{"radius", 0.05}},
         "PlayerCrowd: CrowdController: its formation's points are 0.05 apart (RandomDistributor on \"PlayerCrowd\"), "
         "closer than a carrier is wide (0.6): the carriers start inside each other",
         "CROWD: PlayerCrowd: CrowdController: the formation has 9717 points; only the first 4096 get slots"},
        {"a region of 1000 x 1000", {{"sampleRegion", {1000, 1000}}, {"acceptanceRadius", 1000}},
         "PlayerCrowd: CrowdController: its formation has 32768 points (RandomDistributor on \"PlayerCrowd\"); a crowd "
         "makes at most 4096 slots, and the points past them are left out",
         "CROWD: PlayerCrowd: CrowdController: the formation has 32768 points; only the first 4096 get slots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The level is read anew for each case, so the small radius of the first does not carry
        // over into the second.
        json level = ReadJson(DefaultAssetsDir() / "scenes/Level1.json");
        level["objects"][2]["overrides"]["RandomDistributor"] = c.distributor;
        fs::path file = dir.Path() / "level.json";
        std::ofstream(file, std::ios::trunc) << level.dump();
        RunResult validate = RunHerdline("validate --assets " + assets.string() + " " + file.string());
        EXPECT_EQ(validate.exitCode, 1) << validate.output.substr(0, 500);
        EXPECT_EQ(FirstLine(validate.output), file.string() + ": " + c.line);
        RunResult sim = RunHerdline("sim --frames 10 --autoplay --assets " + assets.string() + " --data-dir " +
                                    (dir.Path() / "data").string() + " --report " + (dir.Path() / "report.json").string() +
                                    " --scene " + file.string());
        // Exit code 0, unlike in the tests above: the surplus points are left out and the run goes
        // on to its end.
        EXPECT_EQ(sim.exitCode, 0) << sim.output.substr(0, 500);
        EXPECT_NE(sim.output.find(c.runLine), std::string::npos) << sim.output.substr(0, 500);
    }
}

}  // namespace
}  // namespace herd::test
