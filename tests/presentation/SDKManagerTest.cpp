/*
 * Exercises the reports and pauses that the SDK manager drives through the analytics and social
 * clients. Scenes are built in JSON by kind, because the kind decides which calls are made. Most
 * tests listen to the run journal and compare what it carried, while others query the social
 * client, the game clock or the analytics file directly. When the listener is created matters,
 * since it hears just what is journalled after that.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "platform/log/RunJournal.h"
#include "platform/services/LocalAnalyticsClient.h"
#include "platform/services/LocalSocialClient.h"
#include "presentation/SDKManager.h"
#include "support/TestGame.h"
#include "tools/Autoplayer.h"

namespace herd::test {
namespace {

using nlohmann::json;

// A scene of one kind with the managers the reports need, and optionally a pre-game
// canvas whose StartButton raises the game's start.
json ManagedScene(const char* sceneType, bool startButton = false) {
    json objects = json::array({
        {{"name", "SceneSystem"}, {"components", {{{"type", "SceneSystem"}, {"sceneType", sceneType}}}}},
        {{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}},
        {{"name", "PreferenceManager"}, {"components", {{{"type", "PreferenceManager"}}}}},
        {{"name", "SDKManager"}, {"components", {{{"type", "SDKManager"}}}}},
    });
    // The canvas is added on request, so the other tests run without a button to press.
    if (startButton)
        objects.push_back({{"name", "Canvas"},
                           {"components", {{{"type", "Canvas"}}}},
                           {"children",
                            {{{"name", "StartButton"},
                              {"components",
                               {{{"type", "Button"}, {"size", {400, 160}}, {"label", "Tap to start"}},
                                {{"type", "StartButtonListener"}}}}}}}});
    return {{"name", std::string(sceneType) + "Scene"}, {"objects", objects}};
}

// What the analytics client was asked, and the log lines, as the journal tells them.
struct Heard {
    std::vector<json> analytics;
    std::vector<std::string> log;
    std::vector<std::string> events;
    // The callback captures this, so a Heard must stay where it was built and not be copied or
    // moved. Being declared last, the subscription is created after the vectors it fills and
    // destroyed before them.
    JournalSubscription subscription = RunJournal::Subscribe([this](const JournalEntry& e) {
        if (e.kind == "analytics") analytics.push_back(e.data);
        if (e.kind == "log") log.push_back(e.data.at("text"));
        if (e.kind == "event") events.push_back(e.data.at("name"));
    });
    int Count(const std::string& kind) const {
        int n = 0;
        for (const json& a : analytics) n += a.at("kind") == kind ? 1 : 0;
        return n;
    }
    // Matches the whole line, so a changed prefix or level name counts as not logged.
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
};

class SDKManagerTest : public GameTest {};

// Padding applies to the digits alone: -5 keeps its sign in front of 005, and 1234 is not cut.
TEST_F(SDKManagerTest, LevelNamesHaveAtLeastThreeDigits) {
    const std::pair<int, const char*> cases[] = {
        {1, "Level_001"}, {7, "Level_007"}, {12, "Level_012"}, {1234, "Level_1234"}, {-5, "Level_-005"}};
    for (auto [level, name] : cases) EXPECT_EQ(LevelProgressionName(level), name) << level;
}

TEST_F(SDKManagerTest, TheStartReportNamesTheSavedLevelAndWritesItsDebugLine) {
    TestGame game;
    game.Settings().SetInt("CurrentLevel", 7);
    // Listening has to begin before the load, because the start report goes out during LoadScene,
    // before any frame is stepped.
    Heard heard;
    game.LoadScene(ManagedScene("Game"));
    ASSERT_EQ(heard.analytics.size(), 1u);
    EXPECT_EQ(heard.analytics[0], (json{{"kind", "start"}, {"name", "Level_007"}}));
    EXPECT_TRUE(heard.Logged("Event Debug Level Start Level_007"));
}

TEST_F(SDKManagerTest, LeavingALevelReportsTheLevelPlayedNotTheOneStoredSince) {
    struct Case {
        bool won;
        int storedBeforeLeaving;  // the next-level button stores level + 1 first
        json report;
        const char* line;
    };
    const Case cases[] = {
        {true, 2, {{"kind", "complete"}, {"name", "Level_001"}}, "Event Debug Level Win Level_001"},
        {false, 1, {{"kind", "fail"}, {"name", "Level_001"}}, "Event Debug Level Fail Level_001"},
    };
    for (const Case& c : cases) {
        TestGame game;
        game.Settings().SetInt("CurrentLevel", 1);
        game.LoadScene(ManagedScene("Game"));
        game.Frames(3);
        // Created after the load, so the start report is not heard and the single entry expected
        // below is the leaving report.
        Heard heard;
        if (c.won)
            EventManager::WinEvent();
        else
            EventManager::LoseEvent();
        // The stored level changes between the result and the scene's end. In the winning case it
        // is already 2 when the scene ends, yet the report must still say Level_001.
        game.Settings().SetInt("CurrentLevel", c.storedBeforeLeaving);
        EventManager::SceneEndEvent();
        ASSERT_EQ(heard.analytics.size(), 1u) << c.line;
        EXPECT_EQ(heard.analytics[0], c.report);
        EXPECT_TRUE(heard.Logged(c.line)) << c.line;
    }
}

TEST_F(SDKManagerTest, OnlyTheLogoSceneInitializesAnalyticsTwiceOnThisPlatform) {
    const std::pair<const char*, int> cases[] = {{"Logo", 2}, {"Loading", 0}, {"Game", 0}};
    for (auto [kind, initializations] : cases) {
        TestGame game;
        Heard heard;
        game.LoadScene(ManagedScene(kind));
        game.Frames(2);
        EXPECT_EQ(heard.Count("initialize"), initializations) << kind;
    }
}

TEST_F(SDKManagerTest, TheSocialClientInitializesOnTheNextFrameAndLaterScenesActivateTheApp) {
    TestGame game;
    // A reference cast throws std::bad_cast if the runtime holds another kind of client, so the
    // test stops here instead of reading a wrong object.
    auto& social = dynamic_cast<LocalSocialClient&>(game.GetRuntime().Social());
    game.LoadScene(ManagedScene("Logo"));
    EXPECT_FALSE(social.IsInitialized()) << "still initializing on the frame that asked";
    game.Frame();
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_EQ(social.Activations(), 1) << "the init callback activates the app";
    game.LoadScene(ManagedScene("Game"));
    // The client is already initialized by now, so the second activation comes within the load,
    // with no frame needed.
    EXPECT_EQ(social.Activations(), 2);
}

TEST_F(SDKManagerTest, HidingStopsGameTimeUntilShownAgain) {
    TestGame game;
    game.LoadScene(ManagedScene("Game"));
    game.Frame();  // the social client has finished initializing
    SocialClient& social = game.GetRuntime().Social();
    Time& time = game.GetRuntime().GetTime();
    social.SetGameShown(false);
    EXPECT_EQ(time.TimeScale(), 0.0f);
    const double hiddenAt = time.ScaledTime();
    game.Frames(30);
    EXPECT_DOUBLE_EQ(time.ScaledTime(), hiddenAt) << "no game time passes while hidden";
    social.SetGameShown(true);
    EXPECT_EQ(time.TimeScale(), 1.0f);
    game.Frames(30);
    // The clock resumes from where it stopped: 30 shown frames add 30 steps, and the 30 hidden
    // ones are not caught up. The tolerance absorbs rounding from the repeated additions.
    EXPECT_NEAR(time.ScaledTime() - hiddenAt, 30 * TestGame::kDt, 1e-6);
}

TEST_F(SDKManagerTest, TheVisibilityCallbackStillPausesAfterTheSceneThatGaveItIsGone) {
    TestGame game;
    game.LoadScene(ManagedScene("Logo"));
    game.Frame();
    // The loading scene has no SDKManager at all: the logo's callback must still work.
    game.LoadScene({{"name", "Bare"}, {"objects", json::array()}});
    game.GetRuntime().Social().SetGameShown(false);
    EXPECT_EQ(game.GetRuntime().GetTime().TimeScale(), 0.0f);
    game.GetRuntime().Social().SetGameShown(true);
    EXPECT_EQ(game.GetRuntime().GetTime().TimeScale(), 1.0f);
}

TEST_F(SDKManagerTest, TheAnalyticsFileGetsOneJsonLinePerCall) {
    // Declared before the game, so the folder is destroyed after the game and the client that
    // writes into it.
    TempDir dir;
    const auto file = dir.Path() / LocalAnalyticsClient::kFileName;
    TestGame game;
    game.GetRuntime().SetAnalytics(std::make_unique<LocalAnalyticsClient>(file));
    game.LoadScene(ManagedScene("Logo"));
    game.Frame();
    game.LoadScene(ManagedScene("Game"));
    // No win or loss was raised before this, and leaving such a level is reported as a fail.
    EventManager::SceneEndEvent();
    std::ifstream in(file);
    std::vector<json> lines;
    // The game and its client are still alive here, so every call must have reached the file
    // already, without waiting for a close.
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    // No level was saved, so the name falls back to Level_001. The build field belongs to the
    // file's lines; the journal's entries are compared without it in the tests above.
    const std::vector<json> expected = {
        {{"kind", "initialize"}, {"build", HERDLINE_VERSION}},
        {{"kind", "initialize"}, {"build", HERDLINE_VERSION}},
        {{"kind", "start"}, {"name", "Level_001"}, {"build", HERDLINE_VERSION}},
        {{"kind", "fail"}, {"name", "Level_001"}, {"build", HERDLINE_VERSION}},
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(SDKManagerTest, AnUnwritableAnalyticsFileCostsOneWarningAndTheGameGoesOn) {
    TempDir dir;
    TestGame game;
    // A folder where the file should be: every append fails.
    game.GetRuntime().SetAnalytics(std::make_unique<LocalAnalyticsClient>(dir.Path()));
    Heard heard;
    game.LoadScene(ManagedScene("Logo"));
    game.Frames(2);
    // The logo scene makes two initialize calls, so two appends fail, but the second must add no
    // further warning.
    int warnings = 0;
    for (const std::string& line : heard.log) warnings += line.starts_with("ANALYTICS: cannot append") ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(heard.Count("initialize"), 2) << "the calls are still journalled";
}

TEST_F(SDKManagerTest, TheAutoplayerPressesTheStartButtonOfANewScene) {
    TestGame game;
    Autoplayer autoplayer(game.GetRuntime());
    Heard heard;
    game.LoadScene(ManagedScene("Game", true));
    // BeforeFrame comes first so that the frame can take up the input it queues. The rounds left
    // after the press show that the start is not raised twice.
    for (int i = 0; i < 4; ++i) {
        autoplayer.BeforeFrame();
        game.Frame();
    }
    EXPECT_EQ(std::count(heard.events.begin(), heard.events.end(), "OnGameStart"), 1);
}

}  // namespace
}  // namespace herd::test
