/*
 * Follows the game through its build list: the logo at index 0, the loading scene at 1 and level
 * scenes from 2 on. The tests make a project with a chosen number of level scenes, set the stored
 * level, run frames until a level scene is current, and compare its build index or frame number.
 * The stored level is mapped onto the level scenes as a cycle, both when loading and when a level
 * ends. The rest covers the single-scene setting, scenes of kind None and a build list that is
 * refused at start-up.
 */
#include <climits>
#include <fstream>

#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "core/EventManager.h"
#include "platform/log/RunJournal.h"
#include "core/SceneSystem.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

// A project whose build list holds the game's logo and loading scenes and
// `levels` level scenes (copies of the first level scene).
Project ProjectWithLevels(int levels) {
    Project base = GameProject();
    Project project;
    // Each named layer keeps its number from the game's project, and unnamed ones are skipped.
    for (int layer = 0; layer < 32; ++layer)
        if (!base.LayerName(layer).empty()) project.DefineLayer(layer, base.LayerName(layer));
    for (const std::string& tag : base.Tags()) project.DefineTag(tag);
    project.SetAssetsDir(base.AssetsDir());
    project.AddToBuild(base.BuildList()[0]);
    project.AddToBuild(base.BuildList()[1]);
    // The entries share one scene file, so tests tell the levels apart by build index and not by
    // content.
    for (int i = 0; i < levels; ++i) project.AddToBuild({"Level" + std::to_string(i + 1), base.BuildList()[2].file});
    return project;
}

struct Transition {
    long long frame;
    int buildIndex;
};

class SceneFlowTest : public GameTest {
protected:
    // Runs frames until the current scene is a level scene (or the limit); returns its build index.
    static int RunToLevel(TestGame& game, int maxFrames = 200) {
        for (int i = 0; i < maxFrames; ++i) {
            // A frame runs before the first look, so a level scene that is already current cannot
            // end the run before anything has happened.
            game.Frame();
            if (game.CurrentScene().BuildIndex() >= kFirstLevelBuildIndex) return game.CurrentScene().BuildIndex();
        }
        // No scene has index -1, so running out of frames fails the caller's comparison.
        return -1;
    }
};

// At 60 frames per second the loading scene comes near frame 60 and the level about 30 frames
// later. With nothing stored the level is 1, which is index 2. Running 180 frames also shows that
// no further change follows.
TEST_F(SceneFlowTest, LogoThenLoadingAfterOneSecondThenTheLevelAfterHalfASecond) {
    TestGame game;
    std::vector<Transition> transitions;
    std::vector<long long> sceneStarts;
    game.GetRuntime().OnSceneChanged([&](Scene& scene) {
        transitions.push_back({game.GetRuntime().GetTime().FrameCount(), scene.BuildIndex()});
    });
    // Three scenes come up but only one start is expected, so the logo and loading scenes must not
    // raise OnSceneStart.
    JournalSubscription events = RunJournal::Subscribe([&](const JournalEntry& e) {
        if (e.kind == "event" && e.data.at("name") == "OnSceneStart")
            sceneStarts.push_back(game.GetRuntime().GetTime().FrameCount());
    });
    game.GetRuntime().LoadScene(0);
    game.Frames(180);
    events.Reset();
    ASSERT_EQ(transitions.size(), 3u);
    EXPECT_EQ(transitions[0].frame, 0);
    EXPECT_EQ(transitions[1].buildIndex, 1);
    EXPECT_NEAR(transitions[1].frame, 60, 1);
    EXPECT_EQ(transitions[2].buildIndex, 2);
    EXPECT_NEAR(transitions[2].frame - transitions[1].frame, 30, 2);
    ASSERT_EQ(sceneStarts.size(), 1u);
    EXPECT_EQ(sceneStarts[0], transitions[2].frame) << "raised on the level scene's first frame";
}

// The index is 2 + ((level - 1) mod count), because levels count from 1 and level scenes start at
// index 2. Starting from scene 1 skips the logo's wait.
TEST_F(SceneFlowTest, StoredLevelChoosesTheLevelSceneByItsCycle) {
    struct Case {
        int levelScenes;
        int storedLevel;
        int expectedIndex;
    };
    const Case cases[] = {
        {3, 7, 2},   // 2 + (6 mod 3)
        {4, 7, 4},   // 2 + (6 mod 4)
        {3, 1, 2}, {3, 3, 4}, {3, 4, 2},
        {1, 5, 2},   // one level scene: always index 2
    };
    for (const Case& c : cases) {
        TestGame game(ProjectWithLevels(c.levelScenes));
        game.Settings().SetInt("CurrentLevel", c.storedLevel);
        game.GetRuntime().LoadScene(1);
        EXPECT_EQ(RunToLevel(game), c.expectedIndex) << c.levelScenes << " level scenes, level " << c.storedLevel;
    }
}

// The remainder has to wrap upward. Level 0 with three scenes gives -1, which wraps to 2 and index
// 4, while the plain C++ remainder would give index 1, the loading scene.
TEST_F(SceneFlowTest, LevelsBelowOneFollowTheSameCycleDownward) {
    EXPECT_EQ(LevelSceneIndex(0, 3), 4);
    EXPECT_EQ(LevelSceneIndex(-1, 3), 3);
    EXPECT_EQ(LevelSceneIndex(-2, 3), 2);
    EXPECT_EQ(LevelSceneIndex(-5, 4), 4);
    // Subtracting 1 from INT_MIN in int would overflow. Only the range is checked here: five level
    // scenes span indices 2 to 6.
    int lowest = LevelSceneIndex(INT_MIN, 5);
    EXPECT_GE(lowest, 2);
    EXPECT_LE(lowest, 6);
    EXPECT_EQ(LevelSceneIndex(7, 0), -1) << "no level scene";
}

TEST_F(SceneFlowTest, ABuildListWithoutALevelSceneIsAStartUpError) {
    TempDir assets;
    // The temporary stream closes at the end of the statement, so the file is complete before Open
    // reads it.
    std::ofstream(assets.Path() / "project.json")
        << R"({"scenes": ["scenes/Logo.json", "scenes/Loading.json"]})";
    std::string error;
    EXPECT_EQ(GameHost::Open(assets.Path(), std::nullopt, error), nullptr);
    EXPECT_NE(error.find("project.json"), std::string::npos) << error;
    EXPECT_NE(error.find("at least one level scene"), std::string::npos) << error;
}

// The loading scene with its SceneSystem's fields replaced.
json LoadingScene(json sceneSystem) {
    sceneSystem["type"] = "SceneSystem";
    return {{"name", "Loading"},
            {"objects", {{{"name", "SceneSystem"}, {"components", {sceneSystem}}},
                         {{"name", "PreferenceManager"}, {"components", {{{"type", "PreferenceManager"}}}}}}}};
}

// Stored level 2 of three would normally choose index 3. Getting 2 shows that the setting
// overrides the stored level.
TEST_F(SceneFlowTest, SingleSceneGameAlwaysLoadsTheFirstLevelScene) {
    TestGame game(ProjectWithLevels(3));
    game.Settings().SetInt("CurrentLevel", 2);
    game.LoadScene(LoadingScene({{"sceneType", "Loading"}, {"singleSceneGame", true}}));
    EXPECT_EQ(RunToLevel(game), 2);
    // A level left through OnSceneEnd with singleSceneGame set reloads index 2 too.
    game.LoadScene({{"name", "Level"},
                    {"objects", {{{"name", "S"}, {"components", {{{"type", "SceneSystem"}, {"sceneType", "Game"},
                                                                  {"singleSceneGame", true}}}}}}}});
    EventManager::SceneEndEvent();
    game.Frame();
    EXPECT_EQ(game.CurrentScene().BuildIndex(), 2);
}

TEST_F(SceneFlowTest, ASceneOfKindNoneDoesNothing) {
    TestGame game;
    int raises = 0;
    JournalSubscription events = RunJournal::Subscribe([&](const JournalEntry& e) { raises += e.kind == "event"; });
    game.LoadScene(LoadingScene({{"sceneType", "None"}}));
    // Two seconds, far beyond the half second after which a loading scene would move on.
    game.Frames(120);
    events.Reset();
    EXPECT_EQ(raises, 0);
    EXPECT_EQ(game.CurrentScene().Name(), "Loading");
}

// A level scene whose SceneSystem sets `interstitialLoadingScene`.
json LevelScene(bool interstitial) {
    return {{"name", "Level"},
            {"objects",
             {{{"name", "S"},
               {"components",
                {{{"type", "SceneSystem"}, {"sceneType", "Game"}, {"interstitialLoadingScene", interstitial}}}}},
              {{"name", "P"}, {"components", {{{"type", "PreferenceManager"}}}}}}}};
}

// Level 2 of three scenes is index 2 + 1 = 3. Without the interstitial it is current after one
// frame. With it, the half-second pause puts the change about 31 frames after the requests.
TEST_F(SceneFlowTest, SceneEndLoadsTheSavedLevelDirectlyOrAfterAnInterstitialPause) {
    for (bool interstitial : {false, true}) {
        TestGame game(ProjectWithLevels(3));
        game.Settings().SetInt("CurrentLevel", 2);
        game.LoadScene(LevelScene(interstitial));
        EventManager::SceneEndEvent();
        // Both requests start their own pause, yet the game must still arrive at index 3.
        SceneSystem::instance->LoadLevel();  // a second request in the same frame, as the lose-screen button makes
        long long start = game.GetRuntime().GetTime().FrameCount();
        game.Frame();
        if (!interstitial) {
            EXPECT_EQ(game.CurrentScene().BuildIndex(), 3) << "level 2 loads at once";
            continue;
        }
        EXPECT_EQ(game.CurrentScene().Name(), "Level") << "the level scene keeps running during the pause";
        EXPECT_EQ(game.GetRuntime().Routines().Count(), 2u) << "one pause routine per request";
        EXPECT_EQ(RunToLevel(game, 60), 3);
        EXPECT_NEAR(game.GetRuntime().GetTime().FrameCount() - start, 31, 2);
    }
}

}  // namespace
}  // namespace herd::test
