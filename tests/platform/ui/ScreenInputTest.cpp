/*
 * Plays queued pointer input against buttons in scenes built as JSON, and checks which clicks fire
 * and whether the game itself gets to see the press. Most tests follow one path: Load a
 * ButtonScene, attach listeners with CountClicks, queue pointer events, then run Frame, which lets
 * the game handle them. The fixture's click log and gameSawPress flag gather results across
 * frames, so tests that loop over cases clear both before each press. The last tests turn to
 * onClick data: what the loader refuses, and how paths resolve inside template instances.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/Pointer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenInput.h"
#include "support/TestComponents.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

json ButtonNode(const std::string& name, glm::vec2 offset, json extra = json::object()) {
    json button = {{"type", "Button"}, {"size", {400, 200}}, {"offset", {offset.x, offset.y}}};
    // update() replaces whole top-level keys, so extra wins over the defaults: {"size", {0, 0}}
    // turns the 400 x 200 button into one without area, while its offset stays as given.
    button.update(extra);
    return {{"name", name}, {"components", {button}}};
}

json CanvasNode(const std::string& name, json children) {
    return {{"name", name},
            {"components", {{{"type", "Canvas"}, {"referenceSize", {1080, 1920}}}}},
            {"children", std::move(children)}};
}

// Two canvases over the default 1080 x 1920 screen (scale 1). On the first, Back
// and Front overlap around the centre, Front later; the second canvas holds Over,
// lying over Front's right part; Panel starts switched off.
json ButtonScene(json frontFields = json::object(), json overFields = json::object()) {
    // Owner and Other carry a Recorder only so that AddListener has components to tie a listener's
    // life to.
    return {{"name", "Buttons"},
            {"objects",
             {CanvasNode("Canvas", {ButtonNode("Back", {0, 0}), ButtonNode("Front", {100, 0}, frontFields),
                                    {{"name", "Panel"}, {"active", false}}}),
              CanvasNode("Overlay", {ButtonNode("Over", {300, 0}, overFields)}),
              {{"name", "Owner"}, {"components", {{{"type", "Recorder"}}}}},
              {{"name", "Other"}, {"components", {{{"type", "Recorder"}}}}}}}};
}

class ScreenInputTest : public GameTest {
protected:
    void Load(json scene) {
        game.LoadScene(scene);
        ASSERT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
    }
    // The path must name an object of the current scene that has a Button, since a null from
    // either lookup would be dereferenced.
    Button& ButtonNamed(const std::string& path) {
        return *game.CurrentScene().Find(path)->GetComponent<Button>();
    }
    Component& OwnerNamed(const std::string& name) { return *game.CurrentScene().Find(name)->GetComponent<Recorder>(); }
    // Counts run-time clicks of every button of the scene, by name.
    void CountClicks() {
        // The listeners sit on the buttons of the scene loaded now, so this has to be called again
        // after each Load. The lambda copies path, a pointer to a string literal, which stays
        // valid after the loop ends.
        for (const char* path : {"Canvas/Back", "Canvas/Front", "Overlay/Over"})
            ButtonNamed(path).AddListener(OwnerNamed("Owner"), [this, path] { clicks.push_back(path); });
    }
    Pointer& GetPointer() { return game.GetRuntime().GetPointer(); }
    // Runs one frame and notes whether the game's readers saw any of the pointer.
    void Frame() {
        game.Frame();
        // The flag only turns on here: a press seen in one frame stays noted through the later
        // ones, so false at the end means it was hidden in every frame since the last reset.
        gameSawPress = gameSawPress || GetPointer().WentDown() || GetPointer().Held() || GetPointer().WentUp();
    }

    // Buttons are 400 x 200 and placed from the centre (540, 960), so all three span y 860 to
    // 1060. In x, Back covers 340 to 740, Front 440 to 840 and Over 640 to 1040. Hence x 540 hits
    // Back and Front, 360 hits Back alone, 800 hits Front and Over but not Back, and y 1500 misses
    // them all.
    static constexpr glm::vec2 kCentre{540, 960};
    static constexpr glm::vec2 kOnBackOnly{540 - 180, 960};
    static constexpr glm::vec2 kOnFrontAndOver{540 + 260, 960};
    static constexpr glm::vec2 kOffEverything{540, 1500};

    TestGame game;
    std::vector<std::string> clicks;
    bool gameSawPress = false;
};

TEST_F(ScreenInputTest, TheClickFiresOnlyWhenThePressIsReleasedOverTheButtonItWasPressedOn) {
    struct Case {
        const char* what;
        std::vector<glm::vec2> path;  // press at the first point, move through the rest, release
        std::vector<std::string> clicks;
        bool gameSees;
    };
    // The fourth path ends at x 690, still inside Back's 340 to 740 but covered by Front and Over,
    // so lying within the pressed button's rectangle is not enough for a click. In the last path
    // no button took the press at its start, so it stays the game's, and moving onto Back does not
    // claim it.
    const Case cases[] = {
        {"press and release on Back", {kOnBackOnly}, {"Canvas/Back"}, false},
        {"moved off and released elsewhere", {kOnBackOnly, kOffEverything}, {}, false},
        {"moved off and back again", {kOnBackOnly, kOffEverything, kOnBackOnly}, {"Canvas/Back"}, false},
        {"moved from Back onto other buttons", {kOnBackOnly, kCentre + glm::vec2(150, 0)}, {}, false},
        {"pressed beside the buttons and moved onto one", {kOffEverything, kOnBackOnly}, {}, true},
    };
    for (const Case& c : cases) {
        Load(ButtonScene());
        CountClicks();
        gameSawPress = false;
        clicks.clear();
        GetPointer().QueueDown(c.path.front());
        Frame();
        // Starts at 1 because point 0 was the press; each move gets a frame of its own, so the
        // button sees the pointer leave and come back.
        for (std::size_t i = 1; i < c.path.size(); ++i) {
            GetPointer().QueueMove(c.path[i]);
            Frame();
        }
        EXPECT_TRUE(clicks.empty()) << c.what << ": nothing before the release";
        GetPointer().QueueUp();
        Frame();
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(gameSawPress, c.gameSees) << c.what;
        // A frame without new input would show up a release that is handled twice.
        Frame();
        EXPECT_EQ(clicks, c.clicks) << c.what << ": once";
    }
}

TEST_F(ScreenInputTest, TheTopmostButtonTakesThePressAndOnlyButtonsThatCanBeClickedCount) {
    struct Case {
        const char* what;
        json front;
        json over;
        glm::vec2 at;
        std::vector<std::string> clicks;
    };
    const json off = {{"interactable", false}};
    const json disabled = {{"enabled", false}};
    const json none = json::object();
    // Drawn with nothing to see: a clear face and no label, or no area.
    const json clear = {{"color", {0, 0, 0, 0}}, {"label", ""}};
    const json clearWithLabel = {{"color", {0, 0, 0, 0}}, {"label", "GO"}};
    const json noSize = {{"size", {0, 0}}};
    // At the centre only Back and Front compete, as Over starts at x 640. At x 800 Back is out of
    // reach, since it ends at 740, so once Front and Over are both ruled out nothing takes the
    // press and the click list is empty.
    const Case cases[] = {
        {"front shows nothing, back below", clear, none, kCentre, {"Canvas/Back"}},
        {"a clear face with a label shows", clearWithLabel, none, kCentre, {"Canvas/Front"}},
        {"nothing shown where pressed", clear, noSize, kOnFrontAndOver, {}},
        {"later in its canvas", none, none, kCentre, {"Canvas/Front"}},
        {"a later canvas over an earlier one", none, none, kOnFrontAndOver, {"Overlay/Over"}},
        {"non-interactable on top", none, off, kOnFrontAndOver, {"Canvas/Front"}},
        {"disabled on top", none, disabled, kOnFrontAndOver, {"Canvas/Front"}},
        {"front disabled, back below", disabled, none, kCentre, {"Canvas/Back"}},
        {"none can take it", disabled, off, kOnFrontAndOver, {}},
    };
    for (const Case& c : cases) {
        Load(ButtonScene(c.front, c.over));
        CountClicks();
        clicks.clear();
        gameSawPress = false;
        GetPointer().QueueDown(c.at);
        Frame();
        GetPointer().QueueUp();
        Frame();
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(gameSawPress, c.clicks.empty()) << c.what << ": a press no button takes reaches the game";
    }
}

TEST_F(ScreenInputTest, AButtonOnAnInactiveObjectOrWithoutACanvasTakesNothing) {
    Load(ButtonScene());
    CountClicks();
    game.CurrentScene().Find("Overlay")->SetActive(false);
    // A button on no canvas is not drawn, so it cannot be pressed either.
    SceneObject& loose = game.CurrentScene().CreateObject("Loose");
    // Larger than the 1080 x 1920 screen, so it would cover the pressed point if it counted. It
    // has no listener: it would show by keeping the click from Front, which is next in line once
    // Overlay is off.
    loose.AddComponent<Button>().size = {2000, 4000};
    GetPointer().QueueDown(kOnFrontAndOver);
    Frame();
    GetPointer().QueueUp();
    Frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Canvas/Front"}));
}

TEST_F(ScreenInputTest, SceneDataActionsRunFirstAndSurviveRemovingTheRunTimeListeners) {
    Load(ButtonScene({{"onClick", {{{"object", "Canvas/Panel"}, {"active", "toggle"}}}}}));
    Button& front = ButtonNamed("Canvas/Front");
    SceneObject& panel = *game.CurrentScene().Find("Canvas/Panel");
    std::vector<bool> panelSeenOn;
    front.AddListener(OwnerNamed("Owner"), [&] { panelSeenOn.push_back(panel.ActiveSelf()); });
    // Press and release are queued together, so a single frame has to yield a whole click.
    auto click = [&] {
        GetPointer().QueueDown(kCentre);
        GetPointer().QueueUp();
        Frame();
    };
    // Panel starts off, so the first toggle turns it on and the listener records true; the second
    // click turns it off again with no listener left to record it.
    click();
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_EQ(panelSeenOn, (std::vector<bool>{true})) << "the scene data's action ran before the listener";
    front.RemoveAllListeners();
    click();
    EXPECT_FALSE(panel.ActiveSelf()) << "the scene data's action stays";
    EXPECT_EQ(panelSeenOn.size(), 1u) << "the run-time listener is gone";
    EXPECT_FALSE(gameSawPress);
}

TEST_F(ScreenInputTest, AListenerWhoseOwnerIsGoneIsSkipped) {
    Load(ButtonScene());
    Button& back = ButtonNamed("Canvas/Back");
    std::vector<std::string> calls;
    // Added before Other's listener and so called first, which lets it destroy Other while the
    // same click is still going through the list.
    back.AddListener(OwnerNamed("Owner"), [&] {
        calls.push_back("owner");
        game.CurrentScene().Find("Other")->Destroy();  // during the click: its listener is skipped at once
    });
    back.AddListener(OwnerNamed("Other"), [&] { calls.push_back("other"); });
    // Click() is called directly, so this test depends on neither the pointer nor what lies on top
    // of Back.
    back.Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"owner"}));
    game.CurrentScene().Find("Owner")->Destroy();
    Frame();
    back.Click();
    EXPECT_EQ(calls.size(), 1u) << "a destroyed owner's listener never runs again";
}

TEST_F(ScreenInputTest, APressHeldWhileTheButtonIsDestroyedClicksNothingAndStaysHiddenUntilReleased) {
    Load(ButtonScene());
    CountClicks();
    GetPointer().QueueDown(kOnBackOnly);
    Frame();
    // Back took the press in the frame before, so the button is gone while the pointer is still
    // down. The move and the release that follow must stay hidden from the game although no button
    // is left to receive them.
    game.CurrentScene().Find("Canvas/Back")->Destroy();
    GetPointer().QueueMove(kOffEverything);
    Frame();
    GetPointer().QueueUp();
    Frame();
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(gameSawPress) << "the rest of a taken press belongs to the screen";
    GetPointer().QueueDown(kOnBackOnly);  // nothing is there now
    Frame();
    // The hiding ended with the release: x 360 is left of Front's edge at 440, so with Back gone
    // this new press reaches the game.
    EXPECT_TRUE(GetPointer().WentDown());
}

TEST_F(ScreenInputTest, OnClickDataIsCheckedWhenTheSceneLoads) {
    struct Case {
        json onClick;
        const char* expected;
    };
    // Each value becomes Front's onClick. The first five are lists with one action, which is why
    // their messages can name entry [0]; the last is a bare action without the list around it.
    const Case cases[] = {
        {{{{"object", "Canvas/Nowhere"}, {"active", true}}}, "Button.onClick: no object at \"Canvas/Nowhere\""},
        {{{{"object", "Canvas/Panel"}, {"active", "on"}}}, "Button.onClick: [0]: active: expected true, false"},
        {{{{"object", "Canvas/Panel"}}}, "Button.onClick: [0]: active: expected"},
        {{{{"active", true}}}, "Button.onClick: [0]: object: expected an object path"},
        {{{{"object", "Canvas/Panel"}, {"active", true}, {"show", 1}}}, "[0]: unknown key \"show\""},
        {{{"object", "Canvas/Panel"}}, "Button.onClick: expected a list of actions"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        // A scratch scene for each case, so a failed build leaves the fixture's game alone and
        // each case must report exactly one error, naming the file and the object.
        Scene scene("Check", game.GetProject());
        json doc = ButtonScene({{"onClick", c.onClick}});
        EXPECT_FALSE(game.GetRuntime().Loader().Build(doc, "ui.json", scene, errors)) << c.expected;
        ASSERT_EQ(errors.size(), 1u) << c.expected;
        EXPECT_NE(errors[0].find("ui.json: Canvas/Front: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
}

TEST_F(ScreenInputTest, TemplatePathsInOnClickStayInsideTheirInstanceUnlessAnOverrideSaysOtherwise) {
    TempDir assets;
    Project project = GameProject();
    project.SetAssetsDir(assets.Path());
    // The template file has to be in the project's folder before a scene that names "Dialog" is
    // loaded.
    std::filesystem::create_directories(project.TemplatesDir());
    std::ofstream(project.TemplatesDir() / "Dialog.json")
        << CanvasNode("Dialog", {ButtonNode("Close", {0, 0}, {{"onClick", {{{"object", "Panel"}, {"active", false}}}}}),
                                 {{"name", "Panel"}}})
               .dump();
    // The key joins the object's path within the template and the component type. The path
    // "Elsewhere" given here is looked up in the scene, not below Second.
    const json toElsewhere = {{"Close:Button", {{"onClick", {{{"object", "Elsewhere"}, {"active", true}}}}}}};
    struct Case {
        const char* what;
        json secondOverrides;
        std::vector<bool> active;  // First/Panel, Second/Panel, Elsewhere after a click on both Closes
    };
    // Only Second's Close is clicked. With the template's own action, Second/Panel goes off while
    // First/Panel keeps its starting true. The override replaces that action, so both panels stay
    // on and Elsewhere, which starts off, is switched on.
    const Case cases[] = {
        {"own panel", json::object(), {true, false, false}},
        {"overridden to a scene path", toElsewhere, {true, true, true}},
    };
    for (const Case& c : cases) {
        // A game of its own, because the fixture's game was not made with the project that points
        // at the temporary assets.
        TestGame dialogs(project);
        dialogs.LoadScene({{"name", "Dialogs"},
                           {"objects",
                            {{{"template", "Dialog"}, {"name", "First"}},
                             {{"template", "Dialog"}, {"name", "Second"}, {"overrides", c.secondOverrides}},
                             {{"name", "Elsewhere"}, {"active", false}}}}});
        ASSERT_FALSE(dialogs.GetRuntime().Failed()) << dialogs.GetRuntime().Failure();
        // Both Closes lie on the same spot: the later canvas, Second's, takes the press.
        dialogs.GetRuntime().GetPointer().QueueDown(kCentre);
        dialogs.GetRuntime().GetPointer().QueueUp();
        dialogs.Frame();
        Scene& scene = dialogs.CurrentScene();
        EXPECT_EQ((std::vector<bool>{scene.Find("First/Panel")->ActiveSelf(), scene.Find("Second/Panel")->ActiveSelf(),
                                     scene.Find("Elsewhere")->ActiveSelf()}),
                  c.active)
            << c.what;
    }
}

}  // namespace
}  // namespace herd::test
