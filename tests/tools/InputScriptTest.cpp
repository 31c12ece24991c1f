/*
 * Checks scripted input from the JSON file to its effect on a running game, first in process and
 * then through the herdline executable. In process, a script is written to a temporary directory,
 * read by InputScript::Load and handed to the runtime by one Feed before each game frame. Load
 * refuses malformed entries, while a click on a name that the scene does not show can only fail in
 * Feed, once its frame comes. The executable's tests run sim and validate on such files and
 * compare exit codes, output lines and the written report.
 */
#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "support/RunHerdline.h"
#include "support/TestComponents.h"
#include "support/TestGame.h"
#include "tools/InputScript.h"

namespace herd::test {
namespace {

using nlohmann::json;

// A camera straight above the ground's origin, which shows at the screen's centre,
// under a "Start" button; "Hidden" is a button on a switched-off object, "Blank" a text
// with no letters and "Unseen" a disabled button of no size: neither shows anything. The owner
// of test listeners is left out for the executable, which lacks the test components.
json ClickScene(bool withOwner = true) {
    json scene = {{"name", "Clicks"},
            {"objects",
             {{{"name", "Camera"},
               {"position", {0, 30, 0}},
               {"rotation", {90, 0, 0}},
               {"components", {{{"type", "Camera"}, {"isMain", true}}}}},
              {{"name", "Owner"}, {"components", {{{"type", "Recorder"}}}}},
              {{"name", "Canvas"},
               {"components", {{{"type", "Canvas"}, {"referenceSize", {1080, 1920}}}}},
               {"children",
                {{{"name", "Start"}, {"components", {{{"type", "Button"}, {"size", {300, 300}}}}}},
                 {{"name", "Hidden"}, {"active", false}, {"components", {{{"type", "Button"}}}}},
                 {{"name", "Blank"}, {"components", {{{"type", "ScreenText"}, {"size", {300, 80}}}}}},
                 {{"name", "Unseen"}, {"components", {{{"type", "Button"}, {"enabled", false}, {"size", {0, 0}}}}}}}}}}}};
    // The owner is the second object of the list, so index 1 must follow it if objects are added
    // before it.
    if (!withOwner) scene["objects"].erase(1);
    return scene;
}

std::filesystem::path WriteFile(const TempDir& dir, const std::string& name, const json& content) {
    std::filesystem::path file = dir.Path() / name;
    // The stream is a temporary, closed at the end of this statement, so the content is on disk
    // before a caller loads the file or starts the executable.
    std::ofstream(file) << content.dump(2);
    return file;
}

class InputScriptTest : public GameTest {
protected:
    TempDir dir;
};

TEST_F(InputScriptTest, EveryClickFormPressesOnItsFrameAndReleasesOnTheNext) {
    // Four ways to write the same click: screen pixels, element name, ground point inside the
    // click and ground point beside it. (540, 960) is the middle of the 1080 x 1920 canvas, where
    // the ground's origin shows too, so each must land on "Start".
    const json forms[] = {
        {{"frame", 3}, {"click", {540, 960}}},
        {{"frame", 3}, {"click", "Start"}},
        {{"frame", 3}, {"click", {{"world", {0, 0}}}}},
        {{"frame", 3}, {"click", true}, {"world", {0, 0}}},
    };
    for (const json& form : forms) {
        std::string error;
        auto script = InputScript::Load(WriteFile(dir, "click_input.json", json::array({form})), error);
        ASSERT_TRUE(script) << error;
        // A fresh game for each form keeps a press or a count from one form out of the next.
        TestGame game;
        game.LoadScene(ClickScene());  // frame 0
        int clicks = 0;
        Scene& scene = game.CurrentScene();
        scene.Find("Canvas/Start")->GetComponent<Button>()->AddListener(
            *scene.Find("Owner")->GetComponent<Recorder>(), [&] { ++clicks; });
        std::vector<int> clicksAfter;
        bool gameSawPress = false;
        for (long long frame = 1; frame <= 5; ++frame) {
            // Feed comes before the frame it is for: the frame then handles the input just given.
            // Swapping the two would shift the clicks by a frame.
            ASSERT_TRUE(script->Feed(game.GetRuntime(), frame, error)) << error;
            game.Frame();
            const Pointer& pointer = game.GetRuntime().GetPointer();
            // The button takes the press, so the pointer that game code reads must show no part of
            // it, be it down, held or up. The flag gathers over all five frames, as a leak in one
            // of them is enough to fail.
            gameSawPress = gameSawPress || pointer.WentDown() || pointer.Held() || pointer.WentUp();
            clicksAfter.push_back(clicks);
        }
        // Index 0 is the count after frame 1, so the first 1 at index 3 belongs to frame 4: the
        // press on frame 3 does not count as a click, its release does.
        EXPECT_EQ(clicksAfter, (std::vector<int>{0, 0, 0, 1, 1})) << form.dump() << ": released on frame 4";
        EXPECT_FALSE(gameSawPress) << form.dump();
    }
}

TEST_F(InputScriptTest, AClickOnAnElementThatIsNotOnTheScreenStopsWithTheFileAndEntry) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // One name for each way to miss: no such object, a switched-off one, an active one that is no
    // screen element, a text without letters and a disabled button without size.
    const Case cases[] = {
        {"Settings", "[1]: click: no active screen element named \"Settings\" at frame 2"},
        {"Hidden", "[1]: click: no active screen element named \"Hidden\" at frame 2"},
        {"Camera", "[1]: click: no active screen element named \"Camera\" at frame 2"},
        {"Blank", "[1]: click: no active screen element named \"Blank\" at frame 2"},
        {"Unseen", "[1]: click: no active screen element named \"Unseen\" at frame 2"},
    };
    for (const Case& c : cases) {
        // The first entry is a click that works, so the error has to name entry [1] and frame 2
        // rather than merely the first of each.
        const json steps = {{{"frame", 1}, {"click", "Start"}}, {{"frame", 2}, {"click", c.name}}};
        const auto file = WriteFile(dir, "missing_input.json", steps);
        std::string error;
        auto script = InputScript::Load(file, error);
        // Loading succeeds even with the wrong name, since the file alone does not tell what the
        // scene will show.
        ASSERT_TRUE(script) << error;
        TestGame game;
        game.LoadScene(ClickScene());
        EXPECT_TRUE(script->Feed(game.GetRuntime(), 1, error)) << error;
        game.Frame();
        EXPECT_FALSE(script->Feed(game.GetRuntime(), 2, error)) << c.name;
        EXPECT_EQ(error, file.string() + ": " + c.expected);
    }
}

TEST_F(InputScriptTest, BadClickEntriesAreRefusedWithTheirEntry) {
    struct Case {
        json entry;
        const char* expected;
    };
    // Each entry has a single mistake, and the text is only the beginning of the message, up to
    // the part that tells the mistakes apart.
    const Case cases[] = {
        {{{"frame", 1}, {"click", ""}}, "[0]: click: expected the name of a screen element's object"},
        {{{"frame", 1}, {"click", 5}}, "[0]: click: expected [x, y] in screen pixels, {\"world\": [x, z]} or the name"},
        {{{"frame", 1}, {"click", "Start"}, {"world", {0, 0}}}, "[0]: world: a click on an element has no ground point"},
        {{{"frame", 1}, {"click", {1, 2}}, {"down", {1, 2}}}, "[0]: expected exactly one of"},
        {{{"frame", 1}, {"click", {{"world", {0}}}}}, "[0]: world: expected [x, z]"},
    };
    for (const Case& c : cases) {
        const auto file = WriteFile(dir, "bad_input.json", json::array({c.entry}));
        std::string error;
        EXPECT_FALSE(InputScript::Load(file, error)) << c.entry.dump();
        // rfind with position 0 can match only at the start, so this asks whether the error begins
        // with the file and the expected text.
        EXPECT_EQ(error.rfind(file.string() + ": " + c.expected, 0), 0u) << error;
    }
}

TEST_F(InputScriptTest, AnAbsurdlyLargeScriptIsRefusedBeforeItIsRead) {
    const auto file = dir.Path() / "huge_input.json";
    std::ofstream(file) << "[";
    // One byte over the limit, the smallest size to be refused. The file must exist before it can
    // be resized, hence the "[" written first. That content is no valid JSON either, so the exact
    // message below shows that the size is checked before parsing.
    std::filesystem::resize_file(file, InputScript::kMaxFileBytes + 1);  // sparse: nothing is written
    std::string error;
    EXPECT_FALSE(InputScript::Load(file, error));
    EXPECT_EQ(error, file.string() + ": larger than 64 MB; a script holds at most 1000000 actions");
}

TEST_F(InputScriptTest, TheSimStopsWithExitCodeOneOnAClickThatFindsNoElement) {
    const auto scene = WriteFile(dir, "clicks.json", ClickScene(false));
    const auto good = WriteFile(dir, "good_input.json", json::array({{{"frame", 2}, {"click", "Start"}}}));
    const auto bad = WriteFile(dir, "bad_input.json",
                               json::array({{{"frame", 2}, {"click", "Start"}}, {{"frame", 5}, {"click", "Nope"}}}));
    const std::string common = "sim --frames 10 --data-dir " + (dir.Path() / "data").string() + " --scene " +
                               scene.string() + " --report " + (dir.Path() / "r.json").string() + " --input ";
    // The good script runs first with the same options: it shows that the scene and command line
    // work, so the failure after it comes from the script alone.
    RunResult ok = RunHerdline(common + good.string());
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    RunResult run = RunHerdline(common + bad.string());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(bad.string() + ": [1]: click: no active screen element named \"Nope\" at frame 5"),
              std::string::npos)
        << run.output;
    // The click fails before frame 5 runs, which leaves frames 0 to 4, five in all. Both runs
    // write the same report file, so it is read after the second one.
    EXPECT_EQ(ReadJson(dir.Path() / "r.json")["frames"], 5) << "the report keeps the frames that ran";
}

// Entries out of frame order still play in frame order, and actions past the run's end never
// play: each is one line, a problem for validate, a warning for sim, which still runs.
TEST_F(InputScriptTest, EntriesOutOfOrderAndPastTheRunAreSaidInOneLine) {
    const auto scene = WriteFile(dir, "clicks.json", ClickScene(false));
    // In frame order the entries are 2, 6, 20, 30. Only [2] is out of place, as 6 follows 20, and
    // a run of 10 frames ends with frame 9, so [1] and [3] are the two actions left over.
    const auto script = WriteFile(dir, "late_input.json",
                                  json::array({{{"frame", 2}, {"click", "Start"}},
                                               {{"frame", 20}, {"down", {540, 960}}},
                                               {{"frame", 6}, {"up", true}},
                                               {{"frame", 30}, {"up", true}}}));
    const std::string order = script.string() + ": [2]: frame 6 comes after frame 20 of the entry before it; actions "
                                                "run in frame order";
    RunResult checked = RunHerdline("validate " + script.string());
    EXPECT_EQ(checked.exitCode, 1);
    // The path and the ": " after it are cut off because ValidateOutputFor gets the file
    // separately. The whole output is compared: validate knows no run length and so says nothing
    // of late actions.
    EXPECT_EQ(OutputLines(checked.output), ValidateOutputFor(script, {order.substr(script.string().size() + 2)}));

    RunResult run = RunHerdline("sim --frames 10 --data-dir " + (dir.Path() / "data").string() + " --scene " +
                                scene.string() + " --input " + script.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> lines = OutputLines(run.output);
    // The search compares whole lines, so a warning broken over two lines or with anything added
    // would not be found.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "herdline sim: warning: " + order), lines.end()) << run.output;
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "herdline sim: warning: " + script.string() +
                            ": [1]: 2 actions from it on (frame 20) come after the run's last frame 9 and were not "
                            "applied"),
              lines.end())
        << run.output;
}

}  // namespace
}  // namespace herd::test
