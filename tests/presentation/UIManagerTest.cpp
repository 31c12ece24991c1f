/*
 * Loads small levels built on the level kit and checks what the screen manager shows, writes and
 * saves. A test loads a scene, then raises game events directly or presses a button through the
 * pointer, and reads back screens, texts and settings. Listen gathers events, warnings and screen
 * changes in the fixture's vectors, which keep growing until cleared, so tests clear them before
 * the step they judge. The managers are reached through static instances, so the scene has to be
 * loaded before they are used.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "core/SceneSystem.h"
#include "crowd/CrowdController.h"
#include "level/EndLevelManager.h"
#include "platform/log/RunJournal.h"
#include "presentation/UIFixture.h"
#include "presentation/UIManager.h"

namespace herd::test {
namespace {

using nlohmann::json;

class UIManagerTest : public GameTest {
protected:
    void Load(TestGame& game, json level) {
        game.LoadScene(level);
        ASSERT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
    }
    // True only if the object and all its parents are active, so a screen under a hidden parent
    // counts as hidden. The path must exist, as Find returns null for a missing object.
    static bool Shown(TestGame& game, const std::string& path) {
        return game.CurrentScene().Find(path)->ActiveInHierarchy();
    }
    // Journals what the tests read: event names, warnings, screen entries.
    JournalSubscription Listen(std::function<void(const JournalEntry&)> also = {}) {
        // The callback writes into the fixture, so the caller holds the returned subscription for
        // as long as it wants entries. The extra function runs last, after the vectors are
        // updated.
        return RunJournal::Subscribe([this, also](const JournalEntry& e) {
            if (e.kind == "event") events.push_back(e.data["name"]);
            if (e.kind == "log" && e.data["level"] == "warning") warnings.push_back(e.data["text"]);
            if (e.kind == "screen") screens.push_back(e.data);
            if (also) also(e);
        });
    }

    std::vector<std::string> events;
    std::vector<std::string> warnings;
    std::vector<json> screens;
};

TEST_F(UIManagerTest, TheWinScreenShowsTheEarnedCoinsTheMultiplierAndTheResultAndPaysItIn) {
    struct Case {
        int earned;
        float multiplier;
        int before;  // saved coins; -1 for none saved yet
        const char* multiplierText;
        const char* result;
        const char* total;
        int stored;
    };
    // The result and the multiplier text round differently. 9 x 1.25 is 11.25, which counts as 11
    // and makes 40 + 11 = 51 stored, while 1.25 itself is an exact half at one decimal and reads
    // x1.3, not the even x1.2.
    const Case cases[] = {
        {12, 1.5f, 100, "x1.5", "18", "100", 118},
        {5, 1.5f, 0, "x1.5", "8", "0", 8},     // 7.5: a half goes to the even neighbour
        {3, 1.5f, 0, "x1.5", "4", "0", 4},     // 4.5 likewise
        {7, 2.0f, -1, "x2.0", "14", "0", 14},  // nothing saved reads as 0
        {9, 1.25f, 40, "x1.3", "11", "40", 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.earned) + " x " + std::to_string(c.multiplier));
        TestGame game;
        // A negative value leaves the key unset, which tests a first win with nothing saved.
        if (c.before >= 0) game.Settings().SetInt("Coins", c.before);
        Load(game, ScreensLevel(c.earned));
        ASSERT_EQ(game.CurrentScene().Find("PlayerCrowd")->GetComponent<CrowdController>()->CrowdSize(), c.earned);
        // Set after loading, because the instance belongs to the loaded scene, and before the win,
        // which multiplies by it.
        EndLevelManager::Instance->SetTotalMultiplierEarned(c.multiplier);
        // This event writes the crowd size into the earned coins text. The win then takes its
        // number from that text, so the two events have to come in this order.
        EventManager::EndLevelPreparationsEndEvent();
        EXPECT_EQ(TextAt(game, kResultPanel + "/EarnedCoins").Text(), std::to_string(c.earned));
        EXPECT_FALSE(Shown(game, kWinScreen)) << "written before the win shows it";
        EventManager::WinEvent();
        EXPECT_TRUE(Shown(game, kWinScreen));
        EXPECT_TRUE(Shown(game, kTotalCoinText));
        EXPECT_FALSE(Shown(game, kLoseScreen));
        EXPECT_EQ(TextAt(game, kResultPanel + "/Multiplier").Text(), c.multiplierText);
        EXPECT_EQ(TextAt(game, kResultPanel + "/Result").Text(), c.result);
        EXPECT_EQ(TextAt(game, kTotalCoinText).Text(), c.total) << "the total before this win";
        // The default of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(game.Settings().GetInt("Coins", -1), c.stored);
    }
}

TEST_F(UIManagerTest, AnEarnedCoinsTextThatIsNoIntegerCountsNothingAndKeepsTheSavedCoins) {
    // The number of eleven digits does not fit a 32-bit int. "12.5", "0x10" and "12 coins" begin
    // with digits, so a parser that stopped at the first odd character would wrongly accept them.
    for (const char* text : {"", "lots", "12.5", "99999999999", "0x10", "12 coins"}) {
        SCOPED_TRACE(text);
        TestGame game;
        game.Settings().SetInt("Coins", 100);
        Load(game, ScreensLevel(4));
        EndLevelManager::Instance->SetTotalMultiplierEarned(1.5f);
        // Written straight into the text that the win reads. The preparations event is not raised
        // here, since it would replace this with the crowd size.
        TextAt(game, kResultPanel + "/EarnedCoins").SetText(text);
        warnings.clear();
        // Listening starts only now, so warnings from loading cannot disturb the count of exactly
        // one.
        JournalSubscription journal = Listen();
        EventManager::WinEvent();
        EXPECT_TRUE(Shown(game, kWinScreen));
        EXPECT_EQ(TextAt(game, kResultPanel + "/Result").Text(), "0");
        EXPECT_EQ(TextAt(game, kTotalCoinText).Text(), "100");
        EXPECT_EQ(game.Settings().GetInt("Coins", -1), 100);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("ResultPanel/EarnedCoins: earned coins text"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("the win counts 0 earned"), std::string::npos) << warnings[0];
    }
}

// Raises the scene start twice, then clicks each button once. The game's own listener must answer
// a single time, and the action from the scene data must still run beside it.
TEST_F(UIManagerTest, EachButtonKeepsOneGameListenerAfterASecondSceneStartAndItsSceneDataActions) {
    struct Case {
        const char* mark;     // the object the button's own scene data switches on
        std::string button;
        std::function<void()> reveal;  // brings the button's screen up
        std::vector<std::string> events;
        int levelAtSceneEnd;    // stored level when OnSceneEnd is raised; 0 when it is not
        int requestsBefore;     // load requests made before OnSceneEnd (each is a pause routine)
        int requestsAfter;      // ... once the click is over; -1: not counted (play starts routines)
        int level;              // stored at the end
    };
    // All cases start from stored level 3. Next has to store 4 before OnSceneEnd is raised,
    // whereas Retry keeps 3. Restart raises no event at all, and its one new routine is the sign
    // that it acted.
    const Case cases[] = {
        {"Start", kStartButton, [] {}, {"OnGameStart"}, 0, 0, -1, 3},
        {"Next", kNextLevelButton, [] { EventManager::WinEvent(); }, {"OnSceneEnd"}, 4, 0, 1, 4},
        {"Retry", kRetryButton, [] { EventManager::LoseEvent(); }, {"OnSceneEnd"}, 3, 0, 2, 3},
        {"Restart", kRestartButton, [] {}, {}, 0, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        TestGame game;
        game.Settings().SetInt("CurrentLevel", 3);
        const std::string mark = std::string("Marks/") + c.mark;
        json button = {{"onClick", {{{"object", mark}, {"active", true}}}}};
        // Override keys are relative to the kit, so substr(4) cuts off the leading "Kit/":
        // "Kit/A/B" becomes "A/B:Button".
        json kit = {{"Managers/SceneSystem:SceneSystem", {{"interstitialLoadingScene", true}}},
                    {c.button.substr(4) + ":Button", button}};
        // The mark starts inactive, so finding it active after the click proves that the button's
        // scene data action ran.
        json marks = {{{"name", "Marks"}, {"children", {{{"name", c.mark}, {"active", false}}}}}};
        Load(game, ScreensLevel(3, kit, marks));
        EventManager::SceneStartEvent();  // a second one: the look-ups and listeners again
        c.reveal();
        game.Frames(70);  // the camera's blend to the closing view is over
        RoutineScheduler& routines = game.GetRuntime().Routines();
        // Taken after the wait, so routines already running cancel out of the later differences.
        // The signed type lets a difference go below zero if some of them end.
        const long long before = static_cast<long long>(routines.Count());
        int levelAtSceneEnd = 0;
        // Stays at -1 unless OnSceneEnd is raised.
        long long requestsAtSceneEnd = -1;
        events.clear();
        // Takes its readings while OnSceneEnd is being raised. After the click it could no longer
        // be told whether the level was stored, or a load requested, before or after the event.
        JournalSubscription journal = Listen([&](const JournalEntry& e) {
            if (e.kind != "event" || e.data["name"] != "OnSceneEnd") return;
            levelAtSceneEnd = game.Settings().GetInt("CurrentLevel", -1);
            requestsAtSceneEnd = static_cast<long long>(routines.Count()) - before;
        });
        ClickOn(game, c.button);
        // Compares the whole list, so a listener added twice would show up as the same event
        // appearing twice.
        EXPECT_EQ(events, c.events);
        EXPECT_TRUE(game.CurrentScene().Find(mark)->ActiveSelf()) << "the scene data's action ran";
        EXPECT_EQ(levelAtSceneEnd, c.levelAtSceneEnd);
        if (!c.events.empty() && c.events[0] == "OnSceneEnd") {
            EXPECT_EQ(requestsAtSceneEnd, c.requestsBefore);
        }
        if (c.requestsAfter >= 0) {
            EXPECT_EQ(static_cast<long long>(routines.Count()) - before, c.requestsAfter);
        }
        EXPECT_EQ(game.Settings().GetInt("CurrentLevel", -1), c.level);
    }
}

TEST_F(UIManagerTest, TheNextLevelButtonLeadsToTheSceneOfTheNextLevel) {
    TestGame game;
    game.Settings().SetInt("CurrentLevel", 3);
    Load(game, ScreensLevel(3));
    EventManager::WinEvent();
    game.Frame();
    ClickOn(game, kNextLevelButton);
    game.Frame();  // the load applies at the start of the next frame
    // The scenes before the first level are not levels, so they are subtracted before the level
    // number is turned into a build index.
    const int levelScenes = game.GetRuntime().SceneCount() - kFirstLevelBuildIndex;
    EXPECT_EQ(game.CurrentScene().BuildIndex(), LevelSceneIndex(4, levelScenes));
    EXPECT_EQ(game.Settings().GetInt("CurrentLevel", -1), 4);
}

TEST_F(UIManagerTest, TheCanvasesFollowTheKindOfScene) {
    struct Case {
        SceneTypes kind;
        bool logo, loading, inGame;
    };
    // Before each raise: logo shown, loading and level screens hidden.
    const Case cases[] = {
        {SceneTypes::Logo, true, false, false},
        {SceneTypes::Loading, false, true, false},
        {SceneTypes::Game, false, false, true},
        {SceneTypes::None, true, false, false},
    };
    TestGame game;
    Load(game, ScreensLevel(3));
    Scene& scene = game.CurrentScene();
    const std::string root = "Kit/GameCanvas/";
    EXPECT_EQ((std::vector<bool>{Shown(game, root + "LogoCanvas"), Shown(game, root + "LoadingCanvas"),
                                 Shown(game, root + "InGameCanvas")}),
              (std::vector<bool>{false, false, true}))
        << "a level scene shows its level screen";
    for (const Case& c : cases) {
        // Every case starts from this same arrangement. The None case expects exactly it, which
        // shows that this kind leaves the canvases as they are.
        scene.Find(root + "LogoCanvas")->SetActive(true);
        scene.Find(root + "LoadingCanvas")->SetActive(false);
        scene.Find(root + "InGameCanvas")->SetActive(false);
        // Must be set before the event, because the kind is read while the scene start is handled.
        SceneSystem::instance->sceneType = c.kind;
        EventManager::SceneStartEvent();
        EXPECT_EQ((std::vector<bool>{Shown(game, root + "LogoCanvas"), Shown(game, root + "LoadingCanvas"),
                                     Shown(game, root + "InGameCanvas")}),
                  (std::vector<bool>{c.logo, c.loading, c.inGame}))
            << static_cast<int>(c.kind);
    }
}

TEST_F(UIManagerTest, ShowingAndHidingTheScreensIsJournalled) {
    // Subscribed before any scene loads, because the first three expected entries are made during
    // loading. One subscription serves both passes, so the list is cleared at the start of each.
    JournalSubscription journal = Listen();
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "lose");
        screens.clear();
        TestGame game;
        Load(game, ScreensLevel(3));
        EXPECT_TRUE(Shown(game, kPreGame));
        EXPECT_FALSE(Shown(game, kEndGame));
        ClickOn(game, kStartButton);
        EXPECT_FALSE(Shown(game, kPreGame));
        win ? EventManager::WinEvent() : EventManager::LoseEvent();
        const std::vector<json> expected = {
            {{"name", "preGame"}, {"shown", true}}, {{"name", "win"}, {"shown", false}},
            {{"name", "lose"}, {"shown", false}},   {{"name", "preGame"}, {"shown", false}},
            {{"name", win ? "win" : "lose"}, {"shown", true}}};
        // The order counts as well: loading shows the pre-game screen and hides win and lose, the
        // start click hides pre-game, and the result shows one screen. An extra entry would fail
        // too.
        EXPECT_EQ(screens, expected);
        EXPECT_TRUE(Shown(game, win ? kWinScreen : kLoseScreen));
        EXPECT_FALSE(Shown(game, win ? kLoseScreen : kWinScreen));
    }
}

TEST_F(UIManagerTest, ASecondScreenManagerRemovesItsObjectAndTheScreensAnswerOnce) {
    JournalSubscription journal = Listen();
    TestGame game;
    // Points at the same canvas as the kit's manager, so if both stayed they would answer the same
    // events on the same screens.
    json again = {{{"name", "UIAgain"}, {"components", {{{"type", "UIManager"}, {"gameCanvas", "Kit/GameCanvas"}}}}}};
    Load(game, ScreensLevel(3, json::object(), again));
    EXPECT_EQ(game.CurrentScene().Find("UIAgain"), nullptr);
    ASSERT_TRUE(UIManager::instance.Get());
    // Compares addresses: the surviving instance has to be the one the kit placed, not the added
    // one.
    EXPECT_EQ(&UIManager::instance->Object(), game.CurrentScene().Find("Kit/UI"));
    // Drops what loading recorded, so the lists below hold only the effect of the click.
    screens.clear();
    events.clear();
    ClickOn(game, kStartButton);
    EXPECT_EQ(events, std::vector<std::string>{"OnGameStart"});
    // A second manager still listening would hide the pre-game screen again and add another entry.
    EXPECT_EQ(screens, (std::vector<json>{{{"name", "preGame"}, {"shown", false}}}));
}

}  // namespace
}  // namespace herd::test
