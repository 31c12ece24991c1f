/*
 * Plays a sample level until its end-of-level run is laid out, draws the scene once and checks on
 * the captured pixels that the panels of signs 0, 1 and 5 carry their gradient colours. An event
 * count ends the frame loop. Points on the panels then go through the main camera to pick the
 * pixels to compare, so the check covers what reaches the screen.
 */
#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "level/EndLevelFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/data/JsonFile.h"
#include "platform/scene/Scene.h"
#include "support/PictureTest.h"

namespace herd::test {
namespace {

using nlohmann::json;

class LevelEndPictureTest : public PictureTest {
protected:
    glm::ivec2 ScreenPointOf(SceneObject& object, glm::vec3 localPoint) {
        glm::vec3 world = object.GetTransform().TransformPoint(localPoint);
        glm::vec3 p = Camera::Main(game.CurrentScene())->WorldToScreenPoint(world, screen);
        // glm::vec2 drops the depth, and rounding gives the nearest pixel where a plain cast would
        // cut toward zero.
        return glm::ivec2(glm::round(glm::vec2(p)));
    }
};

TEST_F(LevelEndPictureTest, TheSignsOfTheLaidOutRunShowTheirGradientColours) {
    json doc;
    std::string error;
    ASSERT_TRUE(ReadJsonFile(AssetsDir() / "scenes/samples/level_end.json", doc, error)) << error;
    game.LoadScene(doc, "level_end.json");
    EventNames events;
    EventManager::GameStartEvent();
    // The limit of 1200 frames makes a crowd that never arrives fail the next assertion instead of
    // hanging the test.
    for (int i = 0; i < 1200 && events.Count("OnEndLevelPreperationsEnd") == 0; ++i) game.Frame();
    ASSERT_EQ(events.Count("OnEndLevelPreperationsEnd"), 1) << "the crowd crossed the line and the run was laid out";
    display->Draw(game.CurrentScene());
    FrameImage image = display->Capture();

    SceneObject* signs = game.CurrentScene().Find("Kit/EndLevel/Signs");
    ASSERT_NE(signs, nullptr);
    const int count = signs->ChildCount();
    // Sign 5 is dereferenced below, so fewer than six signs have to stop the test here.
    ASSERT_GE(count, 6);
    const Gradient& gradient = EndLevelManager::Instance->multiplierSignColorGradient;
    struct Case {
        int sign;
        float position;  // on the gradient
    };
    // The expected position is (sign - 1) / count, held at 0 for sign 0. Signs 0 and 1 therefore
    // share the first colour, and with 12 signs, sign 5 would sit at 4 / 12 = 0.33.
    const Case cases[] = {{0, 0.0f}, {1, 0.0f}, {5, 4.0f / static_cast<float>(count)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sign " << c.sign);
        SceneObject& panel = *signs->Child(c.sign)->Find("Panel");
        const Color expected = gradient.Evaluate(c.position);
        // The panel's near right part, clear of the label above its middle.
        const glm::ivec2 at = ScreenPointOf(panel, {0.3f, 0.5f, -0.3f});
        EXPECT_GT(CountLookingLike(image, at, 2, expected), 15) << "at " << at.x << ", " << at.y;
        EXPECT_EQ(CountLookingLike(image, at, 2, Color{1, 1, 1, 1}), 0) << "not the shared white of the template";
    }
    // The first and the sixth sign are told apart on the screen, not only in their materials.
    const glm::ivec2 firstAt = ScreenPointOf(*signs->Child(0)->Find("Panel"), {0.3f, 0.5f, -0.3f});
    const glm::ivec2 sixthAt = ScreenPointOf(*signs->Child(5)->Find("Panel"), {0.3f, 0.5f, -0.3f});
    EXPECT_EQ(CountLookingLike(image, sixthAt, 2, gradient.Evaluate(0.0f)), 0);
    EXPECT_EQ(CountLookingLike(image, firstAt, 2, gradient.Evaluate(4.0f / static_cast<float>(count))), 0);
}

}  // namespace
}  // namespace herd::test
