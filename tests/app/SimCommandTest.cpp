/*
 * Drives the herdline binary, above all its sim command, and checks the exit code, the output
 * lines, the JSON report and the save folder it leaves. Where a test needs one, it first puts a
 * save, scene or input script in a temporary folder; it then runs the command and compares the
 * scenes, events, analytics and log of the parsed report. The expected exit codes split failures
 * in two: 2 for options that are refused, 1 for a run that was given good options and failed.
 */
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;

TEST(SimCommand, FreshRunReportsTheSceneFlowAndOneSceneStart) {
    TempDir dir;
    RunResult run = RunHerdline("sim --seconds 3 --data-dir " + (dir.Path() / "data").string() + " --report " +
                                (dir.Path() / "r.json").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json report = ReadJson(dir.Path() / "r.json");
    EXPECT_EQ(report["frames"], 180);
    EXPECT_EQ(report["fps"], 60);
    EXPECT_EQ(report["build"][0], "Logo");
    const auto& scenes = report["scenes"];
    // The entries are read through a const reference, where nlohmann's operator[] does not check
    // the index, so a wrong count must stop the test here.
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[0]["frame"], 0);
    EXPECT_EQ(scenes[1]["buildIndex"], 1);
    // The first scene lasts 1 second and the second 0.5, each change landing on a whole frame. The
    // slack is 1.5 and 2.5 frames, 0.025 and 0.042 seconds.
    EXPECT_NEAR(scenes[1]["time"].get<double>() - scenes[0]["time"].get<double>(), 1.0, 1.5 / 60);
    EXPECT_EQ(scenes[2]["buildIndex"], 2);
    EXPECT_NEAR(scenes[2]["time"].get<double>() - scenes[1]["time"].get<double>(), 0.5, 2.5 / 60);
    ASSERT_EQ(report["events"].size(), 1u);
    EXPECT_EQ(report["events"][0]["name"], "OnSceneStart");
    EXPECT_EQ(report["events"][0]["frame"], scenes[2]["frame"]);
    EXPECT_TRUE(report["settings"].empty());
    EXPECT_TRUE(report["log"].is_array());
}

// Binary mode keeps line endings as they are. A file that cannot be opened gives an empty string,
// the same as an empty file.
std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file under `dir`, by its path inside it, with its bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& dir) {
    // Comparing two of these maps finds a file that was added, removed, renamed or changed by one
    // byte. Folders are left out, so a new empty folder goes unnoticed.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = FileText(entry.path());
    return files;
}

// A designer's runs, of a shipped level and of a scene of one's own, played to their result:
// without --data-dir the player's save stays byte for byte; with it, the named folder advances.
TEST(SimCommand, WithoutADataFolderARunLeavesThePlayersSaveAsItWas) {
    TempDir dir;
    const fs::path save = dir.Path() / "xdg" / "herdline";
    fs::create_directories(save);
    // The save stands at level 9 while the runs play other scenes, so a write of the played level
    // would show.
    std::ofstream(save / "settings.json") << R"({"Coins": 5000, "CurrentLevel": 9})" << '\n';
    std::ofstream(save / "analytics.jsonl") << R"({"kind": "start", "name": "Level_009"})" << '\n';
    const std::map<std::string, std::string> before = FilesUnder(dir.Path() / "xdg");
    // HOME is pointed at the temporary folder too, so a fallback from XDG_DATA_HOME to it would
    // not reach the real home folder.
    const std::string env = "env XDG_DATA_HOME=" + (dir.Path() / "xdg").string() + " HOME=" + dir.Path().string() + " ";
    const std::string ownScene = (AssetsDir() / "scenes" / "samples" / "level_end.json").string();
    const std::vector<std::string> runs = {"sim --level 3 --autoplay --stop-on-result",
                                           "sim --scene " + ownScene + " --start-game-at 1 --autoplay --stop-on-result"};
    for (const std::string& run : runs) {
        RunResult result = RunShell(env + HERDLINE_BINARY + " " + run + " --report " + (dir.Path() / "r.json").string());
        ASSERT_EQ(result.exitCode, 0) << run << "\n" << result.output;
        EXPECT_NE(ReadJson(dir.Path() / "r.json")["result"], "running") << run;
        // The report is written beside the xdg folder, not in it, so it does not disturb the
        // comparison.
        EXPECT_EQ(FilesUnder(dir.Path() / "xdg"), before) << run;
    }

    fs::copy(save, dir.Path() / "named");
    RunResult named = RunShell(env + HERDLINE_BINARY + " sim --level 3 --autoplay --stop-on-result --data-dir " +
                               (dir.Path() / "named").string() + " --report " + (dir.Path() / "r.json").string());
    ASSERT_EQ(named.exitCode, 0) << named.output;
    ASSERT_EQ(ReadJson(dir.Path() / "r.json")["result"], "won");
    // 3 + 1 = 4 replaces the save's 9: the level given on the command line counts, not the one
    // saved.
    EXPECT_EQ(ReadJson(dir.Path() / "named" / "settings.json")["CurrentLevel"], 4) << "advanced once, past the level played";
    EXPECT_EQ(FilesUnder(dir.Path() / "xdg"), before);
}

// The build list opens with a logo and a loading scene, so 12 entries mean 10 levels.
int BuildLevels() { return static_cast<int>(ReadJson(AssetsDir() / "project.json")["scenes"].size()) - 2; }

// One string per call, kind then name, such as "start Level_003". A call without a name keeps the
// space after its kind.
std::vector<std::string> AnalyticsOf(const nlohmann::json& report) {
    std::vector<std::string> calls;
    for (const nlohmann::json& call : report["analytics"])
        calls.push_back(call["kind"].get<std::string>() + " " + call.value("name", ""));
    return calls;
}

TEST(SimCommand, LevelOptionPlaysThatLevelAsOnASaveAtIt) {
    TempDir dir;
    RunResult run = RunHerdline("sim --frames 2 --level 3 --data-dir " + dir.Path().string() + " --report " +
                                (dir.Path() / "r.json").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json report = ReadJson(dir.Path() / "r.json");
    ASSERT_EQ(report["scenes"].size(), 1u);
    EXPECT_EQ(report["scenes"][0]["name"], "Level3");
    EXPECT_EQ(report["events"][0]["name"], "OnSceneStart");
    EXPECT_EQ(ReadJson(dir.Path() / "settings.json")["CurrentLevel"], 3);
    EXPECT_EQ(AnalyticsOf(report), (std::vector<std::string>{"start Level_003"}));

    // A level the build does not have is a bad option, for play as for sim.
    const int levels = BuildLevels();
    for (const char* command : {"sim", "play --headless"})
        for (int level : {0, -1, levels + 1}) {
            RunResult bad = RunHerdline(std::string(command) + " --level " + std::to_string(level) + " --data-dir " +
                                        (dir.Path() / "bad").string());
            EXPECT_EQ(bad.exitCode, 2) << command << " " << level << ": " << bad.output;
            // Four characters cut "play --headless" to "play"; "sim" is shorter and stays whole.
            EXPECT_EQ(OutputLines(bad.output),
                      (std::vector<std::string>{"herdline " + std::string(command).substr(0, 4) +
                                                ": --level: the build has levels 1 to " + std::to_string(levels) + "; " +
                                                std::to_string(level) + " is not one"}))
                << bad.output;
        }
    EXPECT_FALSE(fs::exists(dir.Path() / "bad" / "settings.json")) << "nothing written for a bad option";
}

// Lost without drawing, then RETRY: the same level again, as a player on that save would see it.
TEST(SimCommand, RetryAfterALevelOptionsLossReplaysThatLevel) {
    TempDir dir;
    // Both runs share these options, so the second repeats the first up to the loss and the loss
    // frame found in one holds for the other.
    const std::string common = "sim --level 3 --start-game-at 1 --report " + (dir.Path() / "r.json").string();
    RunResult lost = RunHerdline(common + " --stop-on-result 0");
    ASSERT_EQ(lost.exitCode, 0) << lost.output;
    nlohmann::json first = ReadJson(dir.Path() / "r.json");
    ASSERT_EQ(first["result"], "lost") << "level 3 is lost without drawing";
    // With a count of 0 the run stops on the frame of the result, and frames count from 0: a
    // report of 400 frames puts the loss at 399.
    const long long lossFrame = first["frames"].get<long long>() - 1;

    const fs::path script = dir.Path() / "retry.json";
    std::ofstream(script) << nlohmann::json::array({{{"frame", lossFrame + 60}, {"click", "RetryButton"}}}).dump();
    // For a loss at 399 the click comes at 459 and the run has 519 frames, leaving 59 after the
    // click for the level to load again.
    RunResult retried = RunHerdline(common + " --frames " + std::to_string(lossFrame + 120) + " --input " + script.string());
    ASSERT_EQ(retried.exitCode, 0) << retried.output;
    nlohmann::json report = ReadJson(dir.Path() / "r.json");
    ASSERT_EQ(report["scenes"].size(), 2u) << report["scenes"].dump();
    EXPECT_EQ(report["scenes"][1]["name"], "Level3");
    EXPECT_EQ(AnalyticsOf(report),
              (std::vector<std::string>{"start Level_003", "fail Level_003", "start Level_003"}));
}

TEST(SimCommand, StorageWarningsOfTheStartAreInTheReportsLog) {
    TempDir dir;
    // The number is 2^64 - 1, which fits a 64-bit unsigned integer but not the 32 bits of the
    // setting. The temporary stream is closed at the end of the statement, so the file is complete
    // before the run starts.
    std::ofstream(dir.Path() / "settings.json") << R"({"CurrentLevel": 18446744073709551615})";
    RunResult run = RunHerdline("sim --frames 2 --data-dir " + dir.Path().string() + " --report " +
                                (dir.Path() / "r.json").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json log = ReadJson(dir.Path() / "r.json")["log"];
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0]["level"], "warning");
    // rfind with position 0 can match at the start only, which makes it a test for a prefix. The
    // value that was kept follows and is left open.
    EXPECT_EQ(log[0]["text"].get<std::string>().rfind("STORAGE: " + (dir.Path() / "settings.json").string() +
                                                      ": \"CurrentLevel\" is not a 32-bit integer; kept it as ", 0),
              0u)
        << log[0];
}

TEST(SimCommand, BrokenSceneFilesFailWithOneLineNamingFileObjectAndField) {
    struct Case {
        const char* what;
        const char* scene;
        const char* expected;
    };
    // Each scene has one fault, and the expected text leads with the object's name, then the
    // component and field. The last one ends in the middle of the list, so there is no object to
    // name and the parser's line is expected.
    const Case cases[] = {
        {"unknown type", R"({"name": "B", "objects": [{"name": "Gate", "components": [{"type": "Gaet"}]}]})",
         "Gate: components[0].type: unknown component type \"Gaet\""},
        {"unknown field",
         R"({"name": "B", "objects": [{"name": "S", "components": [{"type": "SceneSystem", "sceneKind": "Game"}]}]})",
         "S: SceneSystem.sceneKind: unknown field of SceneSystem"},
        {"wrong type",
         R"({"name": "B", "objects": [{"name": "S", "components": [{"type": "SceneSystem", "singleSceneGame": 1}]}]})",
         "S: SceneSystem.singleSceneGame: expected true or false, got 1"},
        {"missing object",
         R"({"name": "B", "objects": [{"name": "G", "components": [{"type": "GameManager", "finishLine": "Finish"}]}]})",
         "G: GameManager.finishLine: no object at \"Finish\""},
        {"bad JSON", R"({"name": "B", "objects": [)", "line 1"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::path scene = dir.Path() / "broken.json";
        std::ofstream(scene) << c.scene;
        RunResult run = RunHerdline("sim --frames 5 --data-dir " + dir.Path().string() + " --scene " + scene.string());
        EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(scene.string()), std::string::npos) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.what << "\n" << run.output;
        EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
    }
}

TEST(SimCommand, AProblemQuotingBytesThatAreNotUtf8StillWritesTheReport) {
    TempDir dir;
    fs::path scene = dir.Path() / "bytes.json";
    // The byte 0xff is not allowed anywhere in UTF-8. nlohmann's dump throws on such a string by
    // default, so a message quoting the name could end the program while the report is written;
    // the word terminate would then be in the output.
    std::ofstream(scene) << "{\"name\": \"B\", \"objects\": [{\"name\": \"A\xff\"}]}";
    RunResult run = RunHerdline("sim --frames 5 --data-dir " + dir.Path().string() + " --scene " + scene.string() +
                                " --report " + (dir.Path() / "r.json").string());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.output.find("terminate"), std::string::npos) << run.output;
    nlohmann::json report = ReadJson(dir.Path() / "r.json");
    EXPECT_NE(report["failure"].get<std::string>().find(scene.string()), std::string::npos) << report["failure"];
    ASSERT_FALSE(report["log"].empty());
    EXPECT_EQ(report["log"][0]["level"], "error");
}

TEST(SimCommand, BadOptionsAreRefusedWithTheirName) {
    const char* cases[][2] = {
        {"sim --fps 0", "--fps"},
        {"sim --frames ten", "--frames"},
        {"sim --frames 1 --seconds 1", "not both"},
        {"sim --bogus", "--bogus"},
        {"sim --scene", "--scene needs a value"},
    };
    for (auto& c : cases) {
        RunResult run = RunHerdline(c[0]);
        EXPECT_EQ(run.exitCode, 2) << c[0] << "\n" << run.output;
        EXPECT_NE(run.output.find(c[1]), std::string::npos) << c[0] << "\n" << run.output;
    }
    RunResult help = RunHerdline("sim --help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--frames", "--seconds", "--fps", "--data-dir", "--report", "--scene", "--level"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
}

TEST(LevelEndSample, StopOnResultTakesAnOptionalCount) {
    struct Case {
        const char* args;
        int exitCode;
        const char* says;
    };
    // The count is optional, so the word after the option decides: nothing or another option means
    // no count, a whole number is taken, and soon or -3 is refused. Reaching no result is not a
    // failure, so those runs exit with 0.
    const Case cases[] = {
        {"sim --frames 2 --stop-on-result", 0, "no result after 2 frames"},
        {"sim --frames 2 --stop-on-result 5", 0, "no result after 2 frames"},
        {"sim --stop-on-result --frames 2", 0, "no result after 2 frames"},
        {"sim --stop-on-result soon", 2, "--stop-on-result"},
        {"sim --stop-on-result -3", 2, "--stop-on-result"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        RunResult run = RunHerdline(std::string(c.args) + " --data-dir " + dir.Path().string());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
    }
    RunResult help = RunHerdline("sim --help");
    EXPECT_NE(help.output.find("--stop-on-result [FRAMES]"), std::string::npos);
}

TEST(RunPlot, AnUnwritablePlotIsOneLineAndExitOne) {
    TempDir dir;
    const fs::path plot = dir.Path() / "no-such-folder" / "plot.svg";
    RunResult run = RunHerdline("sim --level 1 --frames 5 --data-dir " + dir.Path().string() + " --plot " +
                                plot.string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("herdline sim: cannot write the plot to " + plot.string() + "\n"), std::string::npos)
        << run.output;
}

TEST(ValidateCommand, TheShippedAssetsAreSound) {
    RunResult run = RunHerdline("validate");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The comma matters: without it, 10 problems would match as well.
    EXPECT_NE(run.output.find(", 0 problems"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace herd::test
