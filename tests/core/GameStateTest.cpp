/*
 * Checks the game state kept by the managers: the stored level and coins, the win flag, the choice
 * of the player crowd, the rule of one manager per kind, and delayed calls. Scenes are written as
 * JSON and loaded through TestGame, and the tests then reach the managers through their static
 * instance handles. Those handles are shared by the whole process, so a test that needs several
 * games gives each its own block, which ends one game before the next begins.
 */
#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/PreferenceManager.h"
#include "core/VornUtility.h"
#include "crowd/CrowdController.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

json Crowd(const std::string& name, const char* type) {
    return {{"name", name}, {"components", {{{"type", "CrowdController"}, {"crowdType", type}}}}};
}

// The GameManager entry can be replaced, so a test can set its fields and keep the
// PreferenceManager beside it.
json Managers(json gameManager = {{"type", "GameManager"}}) {
    return {{"name", "Managers"}, {"components", {gameManager, {{"type", "PreferenceManager"}}}}};
}

using GameStateTest = GameTest;

// Reading an absent value gives 1 or 0 without writing it to the store. Writes go through
// unclamped, as 0 and -5 show. The fallback 99 would appear if a key had not been written.
TEST_F(GameStateTest, EmptyStoreReadsLevelOneAndNoCoinsAndStaysEmpty) {
    TestGame game;
    game.LoadScene({{"name", "L"}, {"objects", {Managers()}}});
    PreferenceManager& prefs = *PreferenceManager::instance;
    EXPECT_EQ(prefs.CurrentLevel(), 1);
    EXPECT_EQ(prefs.GetCurrentCoinAmount(), 0);
    EXPECT_TRUE(game.Settings().All().empty());
    prefs.SetCurrentLevel(0);
    prefs.SetCurrentCoins(-5);
    EXPECT_EQ(prefs.CurrentLevel(), 0) << "stored values are used as read";
    EXPECT_EQ(prefs.GetCurrentCoinAmount(), -5);
    EXPECT_EQ(game.Settings().GetInt("CurrentLevel", 99), 0);
    EXPECT_EQ(game.Settings().GetInt("Coins", 99), -5);
}

// Without a playerCrowd field the search skips the enemy crowd and takes P1, nested in an earlier
// object, before the top-level P2. A set field overrides that order, and with no player crowd the
// result is null.
TEST_F(GameStateTest, PlayerCrowdIsTheEditorOneOrTheFirstPlayerCrowdInLookupOrder) {
    {
        TestGame game;
        game.LoadScene({{"name", "L"},
                        {"objects",
                         {Crowd("Enemy", "Enemy"), {{"name", "Group"}, {"children", {Crowd("P1", "Player")}}},
                          Crowd("P2", "Player"), Managers()}}});
        EXPECT_EQ(GameManager::instance->PlayerCrowd(),
                  game.CurrentScene().Find("Group/P1")->GetComponent<CrowdController>());
    }
    {
        TestGame game;
        game.LoadScene({{"name", "L"},
                        {"objects",
                         {Crowd("P1", "Player"), Crowd("P2", "Player"),
                          Managers({{"type", "GameManager"}, {"playerCrowd", "P2"}})}}});
        EXPECT_EQ(GameManager::instance->PlayerCrowd(), game.CurrentScene().Find("P2")->GetComponent<CrowdController>());
    }
    {
        TestGame game;
        game.LoadScene({{"name", "L"}, {"objects", {Crowd("E", "Enemy"), Managers()}}});
        EXPECT_EQ(GameManager::instance->PlayerCrowd(), nullptr);
    }
}

// A wrong reference fails the whole load. The message names the file, the object and the field, so
// the file name passed to LoadScene is part of the expected text.
TEST_F(GameStateTest, APlayerCrowdReferenceToAnObjectWithoutACrowdIsRefused) {
    TestGame game;
    game.LoadScene({{"name", "L"},
                    {"objects", {{{"name", "NotACrowd"}}, Managers({{"type", "GameManager"}, {"playerCrowd", "NotACrowd"}})}}},
                   "level.json");
    ASSERT_TRUE(game.GetRuntime().Failed());
    EXPECT_EQ(game.GetRuntime().Failure(),
              "SCENE: level.json: Managers: GameManager.playerCrowd: object \"NotACrowd\" has no Crowd");
}

TEST_F(GameStateTest, DidWinFollowsWinAndLose) {
    TestGame game;
    game.LoadScene({{"name", "L"}, {"objects", {Managers()}}});
    GameManager& gm = *GameManager::instance;
    EXPECT_FALSE(gm.didWin);
    EventManager::WinEvent();
    EXPECT_TRUE(gm.didWin);
    game.Frames(5);
    EXPECT_TRUE(gm.didWin) << "stays until the scene ends";
    EventManager::LoseEvent();
    EXPECT_FALSE(gm.didWin);
}

TEST_F(GameStateTest, ASecondManagerRemovesItsWholeObjectBeforeSubscribing) {
    TestGame game;
    game.LoadScene({{"name", "L"},
                    {"objects",
                     {Managers(),
                      {{"name", "Extra"},
                       {"components", {{{"type", "GameManager"}}, {{"type", "PreferenceManager"}}, {{"type", "Recorder"}}}},
                       {"children", {{{"name", "Child"}}}}}}}});
    Scene& scene = game.CurrentScene();
    EXPECT_EQ(scene.Find("Extra"), nullptr);
    EXPECT_EQ(&GameManager::instance->Object(), scene.Find("Managers"));
    EXPECT_EQ(&PreferenceManager::instance->Object(), scene.Find("Managers"));
    // One handler means that the second GameManager left no subscription behind.
    EXPECT_EQ(EventManager::OnWin.Count(), 1u);
}

TEST_F(GameStateTest, AReloadedSceneRegistersItsOwnManagers) {
    TestGame game;
    json level = {{"name", "L"}, {"objects", {Managers()}}};
    game.LoadScene(level);
    // A handle can still be asked about the old manager after its scene is gone, which a plain
    // pointer could not.
    Handle<GameManager> first = GameManager::instance;
    game.LoadScene(level);
    EXPECT_FALSE(first.IsAlive());
    ASSERT_TRUE(GameManager::instance.IsAlive());
    EXPECT_NE(GameManager::instance.Get(), first.Get());
    EXPECT_EQ(EventManager::OnWin.Count(), 1u) << "the old scene's handlers went with it";
}

// Sixty frames at time scale 0 pass one real second without advancing the wait. The two scaled
// seconds follow, so the call comes about 3 real seconds in, give or take two frames.
TEST_F(GameStateTest, DelayedCallWaitsScaledTimeAndNeedsALiveGameState) {
    TestGame game;
    game.LoadScene({{"name", "L"}, {"objects", {Managers()}}});
    int called = 0;
    double realTime = 0.0;
    VornUtility::FunctionDelayer([&] { ++called; }, 2.0f);
    game.GetRuntime().GetTime().SetTimeScale(0.0f);
    for (int i = 0; i < 60; ++i, realTime += 1.0 / 60) game.Frame();
    game.GetRuntime().GetTime().SetTimeScale(1.0f);
    // The limit of 10 seconds ends the loop if the call never comes, so the test fails instead of
    // hanging.
    while (!called && realTime < 10.0) {
        game.Frame();
        realTime += 1.0 / 60;
    }
    EXPECT_EQ(called, 1);
    EXPECT_NEAR(realTime, 3.0, 2.0 / 60);
    game.Frames(200);
    EXPECT_EQ(called, 1) << "called once";

    VornUtility::FunctionDelayer([&] { ++called; }, 0.5f);
    // The wait depends on the GameManager's object. Sixty frames are one second, twice the delay,
    // so a surviving call would have been seen.
    GameManager::instance->Object().SetActive(false);
    game.Frames(60);
    EXPECT_EQ(called, 1) << "the host went inactive before the wait was over";

    // With no GameManager to carry it, even a call with zero delay is dropped.
    game.LoadScene({{"name", "NoGameState"}, {"objects", json::array()}});
    VornUtility::FunctionDelayer([&] { ++called; }, 0.0f);
    game.Frames(10);
    EXPECT_EQ(called, 1);
}

}  // namespace
}  // namespace herd::test
