/*
 * Runs the built executable against asset folders other than the source tree's and tells from its
 * output which folder was read. AddExtraScene marks a copied folder with one more build entry, and
 * a report whose build list ends in "Extra" proves that this copy was used. The install test goes
 * through a real install, a move and the loss of the assets, in that order, since each step relies
 * on the state the last one left. The option tests then point sim, validate and play at good,
 * wrong and absent folders.
 */
#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;

// Single quotes keep spaces and shell characters in a path literal; the path itself must not
// contain a single quote.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// A copy of the game's assets whose build list ends in one more level scene, "Extra":
// a run that read this copy lists it, a run on any other assets does not.
void AddExtraScene(const fs::path& assets) {
    // The contents stay those of Level1.json, so the name "Extra" in a report can come only from
    // the file name.
    fs::copy_file(assets / "scenes/Level1.json", assets / "scenes/Extra.json");
    nlohmann::json project = ReadJson(assets / "project.json");
    project["scenes"].push_back("scenes/Extra.json");
    std::ofstream(assets / "project.json", std::ios::trunc) << project.dump(2);
}

// The run starts with workDir as its current folder, so assets cannot be found by way of the
// test's own folder. The herdline argument goes into the command as it is and must already be
// quoted; the save data and r.json both land under dir.
RunResult SimFrom(const fs::path& workDir, const std::string& herdline, const fs::path& dir) {
    return RunShell("cd " + Quoted(workDir) + " && " + herdline + " sim --frames 3 --data-dir " + Quoted(dir / "data") +
                    " --report " + Quoted(dir / "r.json"));
}

TEST(Install, AMovedInstallRunsFromAnywhereOnItsOwnAssetsOnly) {
    TempDir dir;
    const fs::path first = dir.Path() / "first", moved = dir.Path() / "moved", elsewhere = dir.Path() / "elsewhere";
    RunResult install = RunShell(std::string(HERDLINE_CMAKE) + " --install " + Quoted(HERDLINE_BUILD_DIR) +
                                 " --prefix " + Quoted(first));
    // These checks stop the test at once, because the copying and removing below need a complete
    // install.
    ASSERT_EQ(install.exitCode, 0) << install.output;
    ASSERT_TRUE(fs::is_regular_file(first / "bin/herdline"));
    ASSERT_TRUE(fs::is_regular_file(first / "share/herdline/assets/project.json"));
    for (const char* doc : {"docs/LEVELS.md", "docs/TOOLS.md", "docs/images/play.png", "README.md", "LICENSE"})
        EXPECT_TRUE(fs::is_regular_file(first / "share/herdline" / doc)) << doc << " is installed beside the assets";
    // Relocatable: the copy runs with the installed prefix gone.
    fs::copy(first, moved, fs::copy_options::recursive);
    // With the original prefix gone, an executable that remembered where it was installed would
    // find no assets.
    fs::remove_all(first);
    fs::create_directories(elsewhere);
    const fs::path assets = moved / "share/herdline/assets";
    AddExtraScene(assets);
    const std::string herdline = Quoted(moved / "bin/herdline");

    RunResult run = SimFrom(elsewhere, herdline, dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadJson(dir.Path() / "r.json")["build"].back(), "Extra") << "the installed assets were read";

    // Without its assets it names the folder it looked in and never falls back on the source tree.
    fs::remove_all(assets);
    // The same command as before, so the missing assets are the only difference between the two
    // runs.
    RunResult lost = SimFrom(elsewhere, herdline, dir.Path());
    EXPECT_EQ(lost.exitCode, 1) << lost.output;
    EXPECT_NE(lost.output.find(assets.string()), std::string::npos) << lost.output;
    EXPECT_EQ(lost.output.find(AssetsDir().string()), std::string::npos) << lost.output;
    // Counting newlines holds the failure to a single line of output.
    EXPECT_EQ(std::count(lost.output.begin(), lost.output.end(), '\n'), 1) << lost.output;
}

// Each command shows in its own way that it read the folder: sim by the extra build entry,
// validate by the broken scene, play by refusing a folder of the wrong kind. Broken.json is not
// added to the build list, so sim still succeeds while validate has to find the file by itself.
TEST(AssetsOption, EveryCommandReadsTheGivenFolder) {
    TempDir dir;
    const fs::path assets = dir.Path() / "assets";
    fs::copy(AssetsDir(), assets, fs::copy_options::recursive);
    AddExtraScene(assets);
    std::ofstream(assets / "scenes/Broken.json")
        << R"({"name": "Broken", "objects": [{"components": [{"type": "Nope"}]}]})";

    RunResult sim = RunHerdline("sim --frames 2 --assets " + Quoted(assets) + " --data-dir " + Quoted(dir.Path()) +
                                " --report " + Quoted(dir.Path() / "r.json"));
    ASSERT_EQ(sim.exitCode, 0) << sim.output;
    EXPECT_EQ(ReadJson(dir.Path() / "r.json")["build"].back(), "Extra");

    RunResult validate = RunHerdline("validate --assets " + Quoted(assets));
    EXPECT_EQ(validate.exitCode, 1) << validate.output;
    EXPECT_NE(validate.output.find((assets / "scenes/Broken.json").string()), std::string::npos) << validate.output;

    // The scenes folder exists but is no assets folder, which gets a different message from a
    // folder that is absent.
    RunResult play = RunHerdline("play --headless --seconds 0.1 --assets " + Quoted(assets / "scenes") +
                                 " --data-dir " + Quoted(dir.Path()));
    EXPECT_EQ(play.exitCode, 1) << play.output;
    EXPECT_NE(play.output.find("--assets " + (assets / "scenes").string() + ": not an assets folder"),
              std::string::npos)
        << play.output;
}

TEST(AssetsOption, AFolderThatIsNotThereIsOneLineAndExitCodeOne) {
    for (const char* command : {"play --headless", "sim", "validate"}) {
        RunResult run = RunHerdline(std::string(command) + " --assets /nonexistent/assets");
        EXPECT_EQ(run.exitCode, 1) << command << "\n" << run.output;
        // The message names only the command, so its options are cut off: "play --headless"
        // becomes "play". For "sim" find returns npos, and substr then keeps the whole word.
        EXPECT_EQ(run.output, "herdline " + std::string(command).substr(0, std::string(command).find(' ')) +
                                  ": --assets /nonexistent/assets: no such folder\n")
            << command;
    }
}

}  // namespace
}  // namespace herd::test
