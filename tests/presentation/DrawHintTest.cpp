#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "platform/data/JsonFile.h"
#include "platform/input/Pointer.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

class DrawHintTest : public GameTest {
protected:
    void Load(int savedLevel) {
        nlohmann::json doc;
        std::string error;
        ASSERT_TRUE(ReadJsonFile(AssetsDir() / "scenes/Level1.json", doc, error)) << error;
        game.Settings().SetInt("CurrentLevel", savedLevel);
        game.LoadScene(doc, "Level1.json");
    }
    SceneObject& Hint() { return *game.CurrentScene().Find("Kit/Hint"); }
    bool Shown() { return Hint().Child(0)->ActiveInHierarchy(); }
    TestGame game;
};

// On level 1 the pointer traces toward the first good gate (level 1's is on the right)
// from the level's start until the first stroke, and goes for good with it.
TEST_F(DrawHintTest, TracesTowardTheFirstGoodGateUntilTheFirstStroke) {
    Load(1);
    ASSERT_TRUE(Shown()) << "from the level's start, beside the pre-game screen";
    EventManager::GameStartEvent();
    game.Frame();
    ASSERT_TRUE(Shown());
    const glm::vec3 first = Hint().GetTransform().Position();
    game.Frames(40);
    const glm::vec3 later = Hint().GetTransform().Position();
    EXPECT_GT(later.x, first.x + 0.5f) << "toward the gate at x 3.6";
    EXPECT_GT(later.z, first.z) << "and forward";
    EXPECT_NEAR(later.y, 0.0f, 1e-4f) << "on the ground";
    game.Frames(120);
    EXPECT_TRUE(Shown()) << "over and over";
    Pointer& pointer = game.GetRuntime().GetPointer();
    pointer.QueueDown({540, 700});
    game.Frame();
    pointer.QueueUp();
    game.Frame();
    EXPECT_FALSE(Shown()) << "the first stroke ends it";
    game.Frames(120);
    EXPECT_FALSE(Shown());
}

TEST_F(DrawHintTest, OtherLevelsGetNoHint) {
    Load(2);  // the scene of level 1, saved as level 2 (as the level list wraps)
    EventManager::GameStartEvent();
    game.Frames(30);
    EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace herd::test
