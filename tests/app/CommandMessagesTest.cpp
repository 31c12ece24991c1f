/*
 * Checks what the command line says to its user: version, usage errors, load failures, warnings
 * and closing summaries. Each test runs a command, then compares the exit code and either the
 * entire output or the lines that hold a given text. Usage errors give exit code 2, and scenes or
 * pictures that cannot be read or written give 1. Where a command could save data, the tests
 * mostly point it at a temporary folder. The tests that draw share a fixture which builds the
 * shell command for them.
 */
#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Pictures.h"
#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;

// Counts newlines, so a last line that is not ended by one is not counted.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Gives the lines of the text that contain the part, in order and without their newlines. An
// unended last line is included, unlike in the count above, and an empty text gives no lines.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // Treats the end of the text as the end of the last line; start then moves past the size
        // and the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.find(part) != std::string::npos) found.push_back(line);
        start = end + 1;
    }
    return found;
}

TEST(CommandMessages, VersionIsOneLineFromTheTopAndFromEveryCommand) {
    for (const char* args : {"--version", "play --version", "sim --version", "validate --version"}) {
        RunResult run = RunHerdline(args);
        EXPECT_EQ(run.exitCode, 0) << args;
        // The version macro is a string literal joined to its neighbours at compile time.
        // Comparing the entire output also shows that nothing else is printed.
        EXPECT_EQ(run.output, "herdline " HERDLINE_VERSION "\n") << args;
    }
}

TEST(CommandMessages, TheAssetsFolderMayStandBeforeTheCommandAndOtherOptionsMayNot) {
    const fs::path level = AssetsDir() / "scenes" / "Level1.json";
    RunResult before = RunHerdline("--assets " + AssetsDir().string() + " validate " + level.string());
    EXPECT_EQ(before.exitCode, 0) << before.output;
    EXPECT_EQ(before.output, "1 file checked, 0 problems\n");

    RunResult misplaced = RunHerdline("--frames 3 sim");
    EXPECT_EQ(misplaced.exitCode, 2);
    // The message quotes the command it found behind the option and shows the right order, so the
    // full text is compared.
    EXPECT_EQ(misplaced.output, "herdline: the command 'sim' must come before its options: herdline sim [options] "
                                "(only --assets DIR may stand before it)\n");
}

TEST(CommandMessages, AFolderGivenAsASceneSaysItIsAFolder) {
    TempDir dir;
    const std::string folder = dir.Path().string();
    for (const std::string& args : {"sim --frames 1 --scene " + folder, "play --headless --scene " + folder,
                                    "validate " + folder}) {
        // Only sim and play are given a data folder, and it is the same folder that they are
        // wrongly given as a scene.
        RunResult run = RunHerdline(args + (args.starts_with("validate") ? "" : " --data-dir " + folder));
        EXPECT_EQ(run.exitCode, 1) << args;
        EXPECT_NE(run.output.find(folder + ": cannot be read: is a folder"), std::string::npos) << run.output;
        // Validate closes with its count of files and problems even after a failure, which makes
        // two lines; the others print the reason alone.
        EXPECT_EQ(Lines(run.output), args.starts_with("validate") ? 2 : 1) << run.output;
    }
}

TEST(CommandMessages, ASeedWithoutTheAutoplayerSaysItHasNoEffect) {
    TempDir dir;
    const std::string data = " --data-dir " + dir.Path().string();
    RunResult alone = RunHerdline("sim --frames 1 --seed 3" + data);
    EXPECT_EQ(alone.exitCode, 0) << alone.output;
    // Comparing the whole list, not just searching it, also makes sure the warning comes once.
    EXPECT_EQ(LinesWith(alone.output, "--seed"),
              std::vector<std::string>{"herdline sim: warning: --seed has no effect without --autoplay"});
    RunResult autoplayed = RunHerdline("sim --frames 1 --autoplay --seed 3" + data);
    EXPECT_EQ(autoplayed.exitCode, 0) << autoplayed.output;
    EXPECT_TRUE(LinesWith(autoplayed.output, "--seed").empty()) << autoplayed.output;
}

TEST(CommandMessages, PlayOfASceneThatFailsToLoadGivesItsReasonNotAResultCount) {
    TempDir dir;
    const fs::path scene = dir.Path() / "broken.json";
    std::ofstream(scene) << "{\"name\": \"broken\", \"objects\": [{\"name\": \"A\", \"colour\": 1}]}";
    RunResult run = RunHerdline("play --headless --scene " + scene.string() + " --data-dir " + dir.Path().string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(LinesWith(run.output, scene.string() + ": A: colour: unknown key").size(), 1u) << run.output;
    EXPECT_EQ(run.output.find("level results"), std::string::npos) << run.output;
}

TEST(CommandMessages, NumberRangesReadAsPlainFigures) {
    // One value lies below the range and one above it. The limit must be printed as 1000000, not
    // in the exponent form that streams use by default for a number of that size.
    for (const char* args : {"sim --seconds -1", "play --seconds 2e6"}) {
        RunResult run = RunHerdline(args);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_NE(run.output.find("--seconds expects a number from 0 to 1000000, got"), std::string::npos)
            << run.output;
    }
}

TEST(AutoplayerDrawing, ABadSeedIsOneLineAndExitCodeTwo) {
    // The second case has no --autoplay: a seed that cannot be read is an error even where a good
    // one would only bring the warning that it has no effect. The last value is larger than a
    // 32-bit int can hold.
    for (const char* args : {"sim --autoplay --seed -1", "sim --seed x", "play --headless --seed 99999999999"}) {
        RunResult run = RunHerdline(args);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_NE(run.output.find("--seed expects a whole number from 0 to 2147483647"), std::string::npos)
            << run.output;
    }
}

TEST(CommandMessages, ABadShadowResolutionIsAUsageErrorOfOneLine) {
    // The last case gives the option no value at all, and it too must end in one line that names
    // the option.
    for (const char* args : {"sim --shadow-resolution 12", "play --shadow-resolution -1", "sim --shadow-resolution 1e3",
                             "play --headless --shadow-resolution 9000", "sim --shadow-resolution"}) {
        RunResult run = RunHerdline(args);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_NE(run.output.find("--shadow-resolution "), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
    // Zero is accepted although -1 and 12 are refused, so it is a setting of its own beside the
    // range.
    RunResult off = RunHerdline("sim --frames 3 --shadow-resolution 0");
    EXPECT_EQ(off.exitCode, 0) << off.output;
}

TEST(CommandMessages, PlainSimEndsWithFramesTimeAndTheCrowdItReported) {
    TempDir dir;
    const std::string data = " --data-dir " + dir.Path().string();
    RunResult reported =
        RunHerdline("sim --level 1 --seconds 2" + data + " --report " + (dir.Path() / "r.json").string());
    ASSERT_EQ(reported.exitCode, 0) << reported.output;
    EXPECT_TRUE(LinesWith(reported.output, "of game time").empty()) << "a report replaces the summary";
    const nlohmann::json report = ReadJson(dir.Path() / "r.json");
    const nlohmann::json& crowd = report["crowd"];
    // Calling back() on an empty array is undefined, so the test must stop here if no crowd was
    // reported.
    ASSERT_FALSE(crowd.empty());

    RunResult plain = RunHerdline("sim --level 1 --seconds 2" + data);
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    // Two seconds are 120 frames, 60 to the second. The expected crowd comes from the last entry
    // of the first run's report, so this also relies on two runs with the same arguments ending
    // alike.
    EXPECT_EQ(LinesWith(plain.output, "herdline sim:"),
              std::vector<std::string>{"herdline sim: 120 frames, 2 s of game time, player crowd of " +
                                       std::to_string(crowd.back()["size"].get<int>()) + " at the end"});

    // With no level named the run stays in the logo scene, which has no player crowd to count; 30
    // frames at 60 to the second are 0.5 s.
    RunResult logo = RunHerdline("sim --frames 30" + data);
    EXPECT_EQ(LinesWith(logo.output, "herdline sim:"),
              std::vector<std::string>{"herdline sim: 30 frames, 0.5 s of game time, no player crowd at the end"});

    // A failed run gets its problem, not a summary that reads as if all went well.
    fs::path broken = dir.Path() / "broken.json";
    std::ofstream(broken) << R"({"name": "B", "objects": [{"name": "G", "components": [{"type": "Nope"}]}]})";
    RunResult failed = RunHerdline("sim --frames 5 --scene " + broken.string() + data);
    EXPECT_EQ(failed.exitCode, 1) << failed.output;
    EXPECT_TRUE(LinesWith(failed.output, "of game time").empty()) << failed.output;
}

TEST(CommandMessages, PlaySaysTheSecondsItWasGiven) {
    TempDir dir;
    // With both display variables unset, play finds no screen and has to go headless on its own;
    // --headless is left out on purpose to get there.
    RunResult run = RunShell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(HERDLINE_BINARY) +
                             " play --seconds 0.5 --data-dir " + dir.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("running headless for 0.5 s of game time"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ran headless for 30 frames (0.5 s of game time)"), std::string::npos) << run.output;
}

TEST(CommandMessages, StartGameAtSaysWhenItWasNotApplied) {
    struct Case {
        const char* args;
        const char* said;  // nullptr: applied, nothing said
        bool raised;
    };
    // The first case reaches frame 10, so the event is raised, but the logo scene has no level to
    // start and the option still counts as not applied. In the second, frame 40 never comes in a
    // run of 20, so there is no event either. The third applies and stays silent.
    const Case cases[] = {
        {"--frames 20 --start-game-at 10", "--start-game-at 10: scene 'Logo' has no game level", true},
        {"--frames 20 --start-game-at 40", "--start-game-at 40: the run ended after 20 frames", false},
        {"--level 1 --frames 20 --start-game-at 10", nullptr, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        RunResult run = RunHerdline(std::string("sim ") + c.args + " --data-dir " + dir.Path().string() + " --report " +
                                    (dir.Path() / "r.json").string());
        ASSERT_EQ(run.exitCode, 0) << c.args << "\n" << run.output;
        std::vector<std::string> said = LinesWith(run.output, "--start-game-at");
        bool started = false;
        const nlohmann::json report = ReadJson(dir.Path() / "r.json");
        // Keeps its value once true, so the event may stand anywhere in the report's list.
        for (const auto& event : report["events"]) started = started || event["name"] == "OnGameStart";
        if (c.said) {
            ASSERT_EQ(said.size(), 1u) << c.args << "\n" << run.output;
            EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
            EXPECT_NE(said[0].find("not applied"), std::string::npos) << said[0];
        } else {
            EXPECT_TRUE(said.empty()) << run.output;
        }
        EXPECT_EQ(started, c.raised) << c.args;
    }
}

// Needs a headless GL context because its commands draw pictures. The commands are built as
// strings, since one test has to wrap its command in another program before the shell runs it.
class DrawingMessages : public NeedsHeadlessGL {
protected:
    std::string Herdline(const std::string& args) const {
        return std::string(HERDLINE_BINARY) + " " + args + " --data-dir " + dir.Path().string();
    }
    TempDir dir;
};

TEST_F(DrawingMessages, AnUnwritableScreenshotIsOneLine) {
    for (const char* args : {"sim --frames 10 --screen 64x64 --screenshot 5=/nonexistent/dir/x.png",
                             "play --headless --size 64x64 --screenshot-after 5 /nonexistent/dir/x.png"}) {
        RunResult run = RunShell(Herdline(args));
        EXPECT_EQ(run.exitCode, 1) << args;
        std::vector<std::string> about = LinesWith(run.output, "/nonexistent/dir/x.png");
        // The two commands name the picture in different ways, one as frame=path and one as a
        // frame followed by a path, yet each must mention the path in exactly one line.
        ASSERT_EQ(about.size(), 1u) << args << "\n" << run.output;
        EXPECT_NE(about[0].find("cannot be written"), std::string::npos) << about[0];
    }
}

TEST_F(DrawingMessages, CaptureProgressShowsOnATerminalOnly) {
    // Six frames with every second one captured make three pictures, the total that the progress
    // below counts up to.
    const std::string capture =
        Herdline("sim --frames 6 --screen 64x64 --capture-every 2 --capture " + (dir.Path() / "f").string());
    RunResult piped = RunShell(capture);
    ASSERT_EQ(piped.exitCode, 0) << piped.output;
    EXPECT_EQ(piped.output.find("captured"), std::string::npos) << piped.output;
    // The game's own debug lines (the logo scene's analytics start-up) may be there; nothing else.
    EXPECT_EQ(Lines(piped.output), static_cast<int>(LinesWith(piped.output, "[info] ").size())) << piped.output;

    // The skip comes after the checks on piped output, so those still count on a machine without
    // the script tool.
    if (RunShell("command -v script").exitCode != 0) GTEST_SKIP() << "no script(1) to make a terminal";
    // The script tool runs the command on a pseudo-terminal, so its output no longer looks piped.
    // Its -e option passes on the command's exit code, which the next line depends on, and its own
    // recording goes to /dev/null.
    RunResult terminal = RunShell("script -qec \"" + capture + "\" /dev/null");
    ASSERT_EQ(terminal.exitCode, 0) << terminal.output;
    // The carriage return puts each count over the one before it on the same terminal line, so it
    // is part of the text looked for.
    EXPECT_NE(terminal.output.find("\rcaptured 1/3 frames"), std::string::npos) << terminal.output;
    EXPECT_NE(terminal.output.find("\rcaptured 3/3 frames"), std::string::npos) << terminal.output;
}

}  // namespace
}  // namespace herd::test
