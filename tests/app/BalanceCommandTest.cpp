/*
 * Runs the balance command as a user would and checks its exit code, its printed lines and its
 * JSON report. For good input, the runs without drawing are repeated through the sim command,
 * whose own report serves as the reference for wins, coins and losses. For bad input, the tests
 * look for the message and count lines, since a refusal has to be one line with exit code 2, while
 * a run that fails later gives exit code 1. Files are written to a temporary folder that each test
 * makes for itself.
 */
#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(BalanceCommand, PrintsTheTableAndWritesItsFiguresAsJson) {
    TempDir dir;
    const fs::path file = dir.Path() / "balance.json";
    RunResult run = RunHerdline("balance --levels 1-1 --runs 2 --jobs 2 --report " + file.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("win rate"), std::string::npos) << run.output;
    // The newline in front ties the match to the start of a table row, so a mention of the same
    // words further along a line does not count.
    EXPECT_NE(run.output.find("\n1      autoplay "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\n1      casual "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\n1      no lines "), std::string::npos) << run.output;

    const json report = ReadJson(file);
    EXPECT_EQ(report["runs"], 2);
    // This must stop the test on failure: indexing a const json array past its end is undefined,
    // and the next line takes element 0.
    ASSERT_EQ(report["levels"].size(), 1u);
    const json& level = report["levels"][0];
    EXPECT_EQ(level["level"], 1);
    for (const char* way : {"autoplay", "casual", "noDrawing"}) {
        SCOPED_TRACE(way);
        const json& s = level[way];
        EXPECT_EQ(s["runs"], 2);
        EXPECT_EQ(s["failed"], 0);
        // With two runs the rate can only be 0, 0.5 or 1; one win gives 1 / 2.0 = 0.5.
        EXPECT_DOUBLE_EQ(s["winRate"].get<double>(), s["wins"].get<int>() / 2.0);
        for (const char* field : {"meanCoins", "meanCrowdAtFinish", "meanSeconds"})
            EXPECT_TRUE(s[field].is_number()) << field;
        // A mean above one second rules out runs that ended as soon as they began, which would
        // still fill in every field.
        EXPECT_GT(s["meanSeconds"].get<double>(), 1.0);
    }

    // The runs without drawing are plain sims that press start: one of them by hand gives the same figures.
    RunResult plain = RunHerdline("sim --level 1 --start-game-at 1 --stop-on-result --data-dir " +
                                  (dir.Path() / "data").string() + " --report " + (dir.Path() / "r.json").string());
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    const json sim = ReadJson(dir.Path() / "r.json");
    // Both runs without drawing are expected to play out alike, so one won sim stands for 2 wins
    // of 2 and any other result for 0. The mean of two equal coin counts is that count, which is
    // why the sim's coins compare directly.
    EXPECT_EQ(level["noDrawing"]["wins"].get<int>(), sim["result"] == "won" ? 2 : 0);
    EXPECT_DOUBLE_EQ(level["noDrawing"]["meanCoins"].get<double>(), sim["coins"].get<double>());
}

// A level of one's own, outside the build: balanced like a level, its losses per cause
// those its runs' reports list.
TEST(BalanceCommand, BalancesSceneFilesAndTheirPersonsLostPerCause) {
    TempDir dir;
    const fs::path scene = AssetsDir() / "scenes/samples/crowd_changes.json";
    const fs::path file = dir.Path() / "balance.json";
    RunResult run = RunHerdline("balance --scene " + scene.string() + " --runs 1 --jobs 2 --report " + file.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\ncrowd_changes.json autoplay "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("persons lost per run"), std::string::npos) << run.output;

    const json report = ReadJson(file);
    EXPECT_TRUE(report["levels"].empty()) << "scene files alone play no build level";
    ASSERT_EQ(report["scenes"].size(), 1u);
    // The report keeps the path as it was given, while the table row above shows only the file
    // name.
    EXPECT_EQ(report["scenes"][0]["scene"], scene.string());
    const json& plain = report["scenes"][0]["noDrawing"];
    EXPECT_EQ(plain["runs"], 1);

    RunResult sim = RunHerdline("sim --scene " + scene.string() + " --start-game-at 1 --stop-on-result --data-dir " +
                                (dir.Path() / "data").string() + " --report " + (dir.Path() / "r.json").string());
    ASSERT_EQ(sim.exitCode, 0) << sim.output;
    // The four causes start at 0 because the whole object is compared below: the report must list
    // a cause even when it took nobody, and a cause outside these four would add a key and fail
    // the comparison.
    std::map<std::string, double> lost{{"gate", 0}, {"obstacle", 0}, {"enemy", 0}, {"endRun", 0}};
    const json simReport = ReadJson(dir.Path() / "r.json");
    // Losses are the negative changes, so subtracting a count of -3 adds 3 to its cause; gains are
    // passed over. With a single run the total is also the mean.
    for (const json& change : simReport["changes"])
        if (change["count"].get<int>() < 0) lost[change["cause"]] -= change["count"].get<int>();
    EXPECT_EQ(plain["meanLost"], json(lost));
    // Without losses from these causes the comparison above could pass on zeros alone. The gate is
    // left out, so the sample need not lose anyone there.
    for (const char* cause : {"obstacle", "enemy", "endRun"}) EXPECT_GT(lost[cause], 0.0) << cause;
}

TEST(BalanceCommand, ASceneFileThatCannotBeBalancedIsOneLineNamingItAndNothingRuns) {
    TempDir dir;
    const fs::path unknown = dir.Path() / "unknown.json";
    std::ofstream(unknown) << R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})";
    const fs::path broken = dir.Path() / "broken.json";
    std::ofstream(broken) << R"({"objects": [)";
    const std::string scene = (AssetsDir() / "scenes/samples/crowd_changes.json").string();
    struct Case {
        std::string args;
        std::string says;
    };
    // Each args string lands between --scene and --runs 1. The sixth case puts a good scene before
    // a bad one, and the single line of output shows that the good one was not balanced either.
    // The last case puts an option where the file belongs, so --scene is left with no file.
    for (const Case& c : {Case{unknown.string(), unknown.string() + ": X: components[0].type: unknown component"},
                          Case{broken.string(), broken.string() + ": line 1"},
                          Case{dir.Path().string(), dir.Path().string() + ": is a folder"},
                          Case{(dir.Path() / "none.json").string(), "none.json: cannot be read"},
                          Case{(AssetsDir() / "templates/Gate.json").string(), "Gate.json: not a scene file"},
                          Case{scene + " " + unknown.string(), unknown.string()},
                          Case{"--runs 1", "--scene: give one or more scene files"}}) {
        SCOPED_TRACE(c.args);
        RunResult run = RunHerdline("balance --scene " + c.args + " --runs 1");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find("herdline balance: --scene: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
}

TEST(BalanceCommand, BadOptionsAreOneLineAndExitTwo) {
    struct Case {
        const char* args;
        const char* says;
    };
    // The ranges fail in three ways: backwards, not a number, and past the last level of the
    // build. The bare --jobs has no value after it.
    for (const Case& c : {Case{"--levels 3-1", "--levels: '3-1' is not a range"},
                          Case{"--levels one", "--levels: 'one' is not a range"},
                          Case{"--levels 1-999", "--levels: the build has"}, Case{"--runs 0", "--runs"},
                          Case{"--jobs", "--jobs"}, Case{"--frobnicate", "unknown option '--frobnicate'"}}) {
        SCOPED_TRACE(c.args);
        RunResult run = RunHerdline(std::string("balance ") + c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
}

// A level whose scene cannot be read fails every run: each is one line with the sim's cause,
// and the scratch folder goes all the same.
TEST(BalanceCommand, AFailedRunIsOneLineWithItsCauseAndLeavesNoScratchFolder) {
    TempDir dir;
    const fs::path assets = dir.Path() / "assets", tmp = dir.Path() / "tmp";
    // The level is broken in a full copy, so the assets that other tests read stay as they are.
    fs::copy(AssetsDir(), assets, fs::copy_options::recursive);
    std::ofstream(assets / "scenes/Level1.json", std::ios::trunc) << "{\"objects\": [";
    // TMPDIR has to name an existing folder for temporary files to go there. It starts empty, so
    // whatever is in it after the command was left behind by the command.
    fs::create_directories(tmp);
    RunResult run = RunShell("TMPDIR=" + tmp.string() + " " + HERDLINE_BINARY + " balance --assets " + assets.string() +
                             " --levels 1-1 --runs 1 --jobs 2");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    int failed = 0;
    for (const std::string& line : OutputLines(run.output)) {
        if (!line.starts_with("herdline balance: level 1 seed 1 (")) continue;
        ++failed;
        EXPECT_NE(line.find("failed with exit code 1: [error] SCENE: " + (assets / "scenes/Level1.json").string()),
                  std::string::npos)
            << line;
    }
    // One level with one seed is played in three ways, so 1 x 1 x 3 = 3 lines, all with the same
    // cause.
    EXPECT_EQ(failed, 3) << run.output;  // autoplay, casual, no lines
    EXPECT_TRUE(fs::is_empty(tmp)) << "the scratch folder is gone";
}

}  // namespace
}  // namespace herd::test
