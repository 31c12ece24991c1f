/*
 * Runs the herdline binary as a child process and judges it by exit code, output, JSON report and
 * the pictures it writes. Picture tests pass a temporary folder on the command line, then read the
 * images back and check size, colours or byte equality. Frames count from 0, so a run of 5 frames
 * has its last picture at frame 4. Drawing tests share a fixture that needs headless GL, window
 * tests add a virtual display to it, and the option tests use neither. The click test also loads
 * the level itself to find the button.
 */
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/SceneSystem.h"
#include "platform/render/MeshBuilder.h"
#include "support/Pictures.h"
#include "support/RunHerdline.h"
#include "support/TestGame.h"
#include "tools/ScreenClick.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;

std::string Herdline() { return HERDLINE_BINARY; }
std::string Showcase() { return (AssetsDir() / "scenes/samples/render_showcase.json").string(); }

class RenderCommands : public NeedsHeadlessGL {
protected:
    // A failed read is recorded and the image returned as it stands; ASSERT macros cannot be used
    // in a function that returns a value.
    FrameImage Image(const fs::path& file) {
        FrameImage image;
        std::string error;
        EXPECT_TRUE(ReadImage(file, image, error)) << error;
        return image;
    }
    TempDir dir;
};

TEST_F(RenderCommands, SimCapturesEveryKthFrameAndReportsTheDrawFigures) {
    // 61 frames run from 0 to 60, so with a step of 30 the last capture falls on the last frame;
    // 60 frames would end at 59 and give two files.
    fs::path frames = dir.Path() / "frames";
    RunResult run = RunShell(Herdline() + " sim --scene " + Showcase() + " --frames 61 --capture-every 30 --screen 270x480" +
                        " --capture " + frames.string() + " --data-dir " + dir.Path().string() + " --report " +
                        (dir.Path() / "r.json").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(frames)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame_000000.png", "frame_000030.png", "frame_000060.png"}));
    FrameImage last = Image(frames / "frame_000060.png");
    EXPECT_EQ(last.width, 270);
    EXPECT_EQ(last.height, 480);
    EXPECT_GT(DistinctColors(last), 20);
    nlohmann::json report = nlohmann::json::parse(std::ifstream(dir.Path() / "r.json"));
    ASSERT_TRUE(report.contains("render")) << report.dump();
    EXPECT_GE(report["render"]["drawCalls"].get<int>(), 5);
    // The bound is taken from the mesh itself, so it moves with the person model. If the near mesh
    // had 400 triangles, the scene would have to draw more than 30 * 400 = 12000.
    EXPECT_GT(report["render"]["triangles"].get<long long>(), 30 * BuildPerson(PersonDetail::Near).TriangleCount())
        << "thirty persons";
}

TEST_F(RenderCommands, ShadowMapsFollowTheProjectAndTheShadowResolutionOption) {
    // Frame 2 is the last of the 3 frames. An empty option just leaves one more space in the
    // command line, which the shell ignores, so that run takes the project's own setting.
    auto shoot = [&](const std::string& name, const std::string& option) {
        fs::path shot = dir.Path() / name;
        RunResult run = RunShell(Herdline() + " sim --scene " + Showcase() + " --frames 3 --screen 270x480 " + option +
                                 " --screenshot 2=" + shot.string() + " --data-dir " + dir.Path().string());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return Image(shot);
    };
    FrameImage project = shoot("project.png", "");
    FrameImage none = shoot("none.png", "--shadow-resolution 0");
    FrameImage fine = shoot("fine.png", "--shadow-resolution 2048");
    ASSERT_EQ(none.rgba.size(), project.rgba.size());
    auto darkened = [&](const FrameImage& shadowed) {
        int darker = 0, brighter = 0;
        for (int y = 0; y < none.height; ++y)
            for (int x = 0; x < none.width; ++x) {
                Color a = none.At({x, y}), b = shadowed.At({x, y});
                // The difference is summed over three channels and must pass 0.15, about 0.05 a
                // channel, so slight differences are not counted. Grey 0.5 turning to 0.4 gives
                // 1.5 - 1.2 = 0.3 and counts as darker; turning to 0.48 gives 0.06 and does not.
                float d = (a.r + a.g + a.b) - (b.r + b.g + b.b);
                darker += d > 0.15f ? 1 : 0;
                brighter += d < -0.15f ? 1 : 0;
            }
        // Integer division: with 399 darker pixels the limit is 19, so up to 18 brighter ones
        // pass. Below 20 darker pixels the limit is 0 and the check fails even with no brighter
        // pixel.
        EXPECT_LT(brighter, darker / 20) << "shadows only darken";
        return darker;
    };
    EXPECT_GT(darkened(project), 200) << "the shipped project casts shadow maps";
    EXPECT_GT(darkened(fine), 200);
    EXPECT_NE(project.rgba, fine.rgba) << "the option replaces the project's resolution";
}

TEST_F(RenderCommands, SimWritesChosenScreenshotsAndDrawsNothingUnasked) {
    fs::path shot = dir.Path() / "shot.png";
    RunResult run = RunShell(Herdline() + " sim --scene " + Showcase() + " --frames 5 --screen 135x240 --screenshot 4=" +
                        shot.string() + " --data-dir " + dir.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Image(shot).width, 135);

    RunResult plain = RunShell(Herdline() + " sim --frames 5 --data-dir " + dir.Path().string() + " --report " +
                          (dir.Path() / "plain.json").string());
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_FALSE(nlohmann::json::parse(std::ifstream(dir.Path() / "plain.json")).contains("render"));

    // Frames end at 4, so frame 9 never comes. The shot file is still there from the first run, so
    // its presence would prove nothing; the exit code and message decide.
    RunResult late = RunShell(Herdline() + " sim --frames 5 --screenshot 9=" + shot.string() + " --data-dir " +
                         dir.Path().string());
    EXPECT_EQ(late.exitCode, 1) << "a screenshot that was never taken is a failure\n" << late.output;
    EXPECT_NE(late.output.find("frame 9"), std::string::npos) << late.output;
}

// One spelling for both commands; the older ones read the same.
TEST_F(RenderCommands, SimAndPlayTakeSizeAndScreenshotAndTheOlderSpellingsAlike) {
    const std::string scene = " --scene " + Showcase() + " --data-dir " + dir.Path().string();
    const fs::path sim = dir.Path() / "sim.png", simOld = dir.Path() / "sim-old.png";
    const fs::path play = dir.Path() / "play.png", playOld = dir.Path() / "play-old.png";
    // --screenshot names a frame index and --screenshot-after a number of frames, so index 4 and
    // count 5 mean the same picture. The sim rows give --frames, while the play rows leave the
    // length to the screenshot.
    for (const std::string& args :
         {" sim --frames 5 --size 135x240 --screenshot 4=" + sim.string(),
          " sim --frames 5 --screen 135x240 --screenshot-after 5 " + simOld.string(),
          " play --headless --size 135x240 --screenshot 4=" + play.string(),
          " play --headless --screen 135x240 --screenshot-after 5 " + playOld.string()}) {
        RunResult run = RunShell(Herdline() + args + scene);
        ASSERT_EQ(run.exitCode, 0) << args << "\n" << run.output;
        if (args.starts_with(" play")) {
            EXPECT_NE(run.output.find("for 5 frames"), std::string::npos) << run.output;
        }
    }
    const FrameImage first = Image(sim);
    EXPECT_EQ(first.width, 135);
    for (const fs::path& other : {simOld, play, playOld}) EXPECT_EQ(Image(other).rgba, first.rgba) << other;
}

TEST(RenderOptions, BadValuesNameTheOptionAndExitWithTwo) {
    // Each row holds the arguments and the text the output must contain. The message must use the
    // spelling the user typed, --size or --screen.
    const char* cases[][2] = {
        {"sim --screen 100", "--screen expects WIDTHxHEIGHT"},
        {"sim --screen 8x8", "--screen expects WIDTHxHEIGHT"},
        {"sim --capture-every 0 --capture x", "--capture-every expects a whole number"},
        {"sim --capture-every 5", "--capture-every needs --capture DIR"},
        {"sim --screenshot 12", "--screenshot expects FRAME=FILE"},
        {"sim --screenshot -1=a.png", "--screenshot expects FRAME=FILE"},
        {"sim --screenshot 3=", "--screenshot expects FRAME=FILE"},
        {"play --size 10000x100", "--size expects WIDTHxHEIGHT"},
        {"sim --size 100", "--size expects WIDTHxHEIGHT"},
        {"play --screen 8x8", "--screen expects WIDTHxHEIGHT"},
        {"play --screenshot 3=", "--screenshot expects FRAME=FILE"},
        {"sim --screenshot-after 0 a.png", "--screenshot-after expects a whole number"},
        {"play --screenshot-after 0 a.png", "--screenshot-after expects a whole number"},
        {"play --screenshot-after 5", "--screenshot-after needs a value"},
        {"play --seconds -3", "--seconds expects a number"},
    };
    for (auto& c : cases) {
        RunResult run = RunShell(Herdline() + " " + c[0]);
        EXPECT_EQ(run.exitCode, 2) << c[0] << "\n" << run.output;
        EXPECT_NE(run.output.find(c[1]), std::string::npos) << c[0] << "\n" << run.output;
    }
    for (const char* command : {"sim", "play"}) {
        RunResult help = RunShell(Herdline() + " " + command + " --help");
        EXPECT_EQ(help.exitCode, 0);
        for (const char* option : {"--capture", "--capture-every"})
            EXPECT_NE(help.output.find(option), std::string::npos) << command << " " << option;
    }
    RunResult play = RunShell(Herdline() + " play --help");
    for (const char* option : {"--screenshot-after", "--size", "--headless", "--seconds", "--scene", "--level"})
        EXPECT_NE(play.output.find(option), std::string::npos) << option;
    RunResult sim = RunShell(Herdline() + " sim --help");
    for (const char* option : {"--screenshot", "--screen"})
        EXPECT_NE(sim.output.find(option), std::string::npos) << option;
}

// Needs the level kit's screens (a StartButton on the pre-game screen).
TEST(PlayCommand, WithoutADisplayItSaysSoOnceAndTheAutoplayerPressesStart) {
    TempDir dir;
    RunResult run = RunShell("env -u DISPLAY -u WAYLAND_DISPLAY " + Herdline() + " play --seconds 4 --data-dir " +
                        dir.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // First and last match agree when the text occurs once, but also when it is missing (both
    // npos), so the next line checks that it is there.
    EXPECT_EQ(run.output.find("no display"), run.output.rfind("no display")) << "one line\n" << run.output;
    EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
    std::size_t level = run.output.find("event OnSceneStart");
    std::size_t start = run.output.find("event OnGameStart");
    ASSERT_NE(level, std::string::npos) << run.output;
    ASSERT_NE(start, std::string::npos) << run.output;
    EXPECT_LT(level, start);
    EXPECT_EQ(start, run.output.rfind("event OnGameStart")) << "pressed once";
    // 4 seconds at 60 frames each make 240.
    EXPECT_NE(run.output.find("240 frames"), std::string::npos) << run.output;
}

class PlayInAWindow : public RenderCommands {
protected:
    void SetUp() override {
        RenderCommands::SetUp();
        // GTEST_SKIP and fatal failures return only from the function they stand in, so the base
        // SetUp can give up and still come back here.
        if (IsSkipped() || HasFatalFailure()) return;
        if (RunShell("command -v xvfb-run").exitCode != 0) GTEST_SKIP() << "xvfb-run is not installed";
    }
};

TEST_F(PlayInAWindow, ScreenshotAfterRunsThatManyFramesInAWindowAndWritesTheLast) {
    fs::path shot = dir.Path() / "shot.png";
    RunResult run = RunShell("xvfb-run -a " + Herdline() + " play --screenshot-after 120 " + shot.string() +
                        " --data-dir " + dir.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("no display"), std::string::npos) << "a real window\n" << run.output;
    EXPECT_NE(run.output.find("120 frames"), std::string::npos) << run.output;
    FrameImage image = Image(shot);
    EXPECT_EQ(image.width, 540);
    EXPECT_GT(DistinctColors(image), 1) << "not a flat colour";
}

TEST_F(PlayInAWindow, TheWindowDrawsTheSceneItPlays) {
    fs::path shot = dir.Path() / "showcase.png";
    RunResult run = RunShell("xvfb-run -a " + Herdline() + " play --scene " + Showcase() + " --screenshot-after 10 " +
                        shot.string() + " --data-dir " + dir.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    FrameImage image = Image(shot);
    int persons = 0;
    // Every second pixel in both directions is a quarter of the frame, so 500 hits stand for about
    // 2000 blue pixels.
    for (int y = 0; y < image.height; y += 2)
        for (int x = 0; x < image.width; x += 2) persons += LooksLike(image.At({x, y}), {0.22f, 0.56f, 1.0f, 1}) ? 1 : 0;
    EXPECT_GT(persons, 500) << "the blue persons are on the window's frame";
    EXPECT_GT(DistinctColors(image), 50);
}

}  // namespace
}  // namespace herd::test

namespace herd::test {
namespace {

// Needs the level kit's screens (a StartButton on the pre-game screen).
TEST_F(PlayInAWindow, ARealClickOnTheStartButtonStartsPlay) {
    if (RunShell("command -v xdotool").exitCode != 0) GTEST_SKIP() << "xdotool is not installed (scripts/setup)";
    // Where the button lies on a 540 x 960 window, from the level scene itself.
    TestGame game;
    // The size is set before the scene loads and one frame runs before the lookup, so the button
    // is placed for the same size as the window's.
    game.GetRuntime().SetScreenSize({540, 960});
    game.GetRuntime().LoadScene(kFirstLevelBuildIndex);
    game.Frame();
    std::optional<glm::vec2> centre = ElementCentre(game.GetRuntime(), kStartButtonName);
    ASSERT_TRUE(centre) << "no StartButton on the level's screen";
    // A centre 240 up from the bottom becomes 960 - 240 = 720 down from the top.
    const int x = static_cast<int>(centre->x), y = 960 - static_cast<int>(centre->y);  // the window counts from the top
    fs::path shot = dir.Path() / "started.png";
    // A finger presses once the level is on the screen: xdotool waits until the window is shown,
    // then the click waits for the level's start line (a click during the logo or the loading
    // scene has no button to press, so on a busy machine it would be lost, as it is for a player).
    const fs::path log = dir.Path() / "play.log";
    const std::string play = Herdline() + " play --level 1 --screenshot-after 120 " + shot.string() + " --data-dir " +
                             dir.Path().string() + " 2>" + log.string();
    // The script is wrapped in single quotes, so $! and $n are expanded by the inner sh and no
    // path in it may hold a single quote. The game runs in the background with its log in a file,
    // which the loop searches up to 200 times at 0.05 second steps, at least 10 seconds; after
    // that the click is sent anyway. %1 is the window found by the second search. The log is
    // printed at the end so that the checks below can read it.
    RunResult run = RunShell("xvfb-run -a sh -c '" + play +
                             " & pid=$!; xdotool search --sync --onlyvisible --name herdline >/dev/null; "
                             "n=0; until grep -q \"Level Start\" " + log.string() + " || [ $n -ge 200 ]; do sleep 0.05; n=$((n+1)); done; "
                             "xdotool search --onlyvisible --name herdline sleep 0.2 mousemove --window %1 " +
                             std::to_string(x) + " " + std::to_string(y) + " click 1; wait $pid; cat " + log.string() + " >&2'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::size_t level = run.output.find("event OnSceneStart");
    std::size_t start = run.output.find("event OnGameStart");
    ASSERT_NE(start, std::string::npos) << "the click started play\n" << run.output;
    // A missing scene start gives npos, the largest value, so it fails here as well.
    EXPECT_LT(level, start);
}

}  // namespace
}  // namespace herd::test
