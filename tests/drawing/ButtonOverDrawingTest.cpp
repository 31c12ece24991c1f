/*
 * Checks that a press beginning on a screen button is kept from line drawing, while a press
 * beginning beside it draws even if it later crosses the button. Both tests load the same level,
 * turn ground points into pixels through the main camera, queue one pointer event at a time and
 * run a frame after it. The outcome is read from the click count, the line's pieces and the number
 * of idle wall pieces. Start has to run before the other helpers, since they look things up in the
 * scene it loads.
 */
#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "drawing/DrawingFixture.h"
#include "platform/ui/Button.h"

namespace herd::test {
namespace {

using nlohmann::json;

// The drawing level with a button over the middle of the screen, where the
// camera looks straight down at the ground's origin.
json LevelWithButton() {
    const json free = {{"lineXPositionClamp", {-100, 100}}, {"lineCreatorAcceleration", 6},
                       {"maxLinePointDistance", 0.5}, {"linePointScale", {0.5, 1, 0.5}}};
    json level = DrawingLevel(free);
    level["objects"].push_back({{"name", "Canvas"},
                                {"components", {{{"type", "Canvas"}, {"referenceSize", {1080, 1920}}}}},
                                {"children",
                                 {{{"name", "Start"},
                                   {"components", {{{"type", "Button"}, {"size", {300, 300}}}}}}}}});
    return level;
}

class ButtonOverDrawingTest : public GameTest {
protected:
    // Called once per case, so a case begins with a fresh scene and a zero count although the
    // cases share one game.
    void Start() {
        clicks = 0;
        game.LoadScene(LevelWithButton());
        EventManager::GameStartEvent();
        Scene& scene = game.CurrentScene();
        drawing = scene.Find("Drawing")->GetComponent<PlayerController>();
        scene.Find("Canvas/Start")->GetComponent<Button>()->AddListener(*drawing, [this] { ++clicks; });
    }
    glm::vec3 Marker() { return game.CurrentScene().Find("LineCreator")->GetTransform().Position(); }
    glm::vec2 Pixel(glm::vec3 ground) {
        glm::vec3 p = Camera::Main(game.CurrentScene())->WorldToScreenPoint(ground, game.GetRuntime().ScreenSize());
        return {p.x, p.y};
    }
    // A piece handed out lowers this count, so comparing it before and after a press shows whether
    // a wall was taken.
    std::size_t IdleWalls() { return PoolManager::Instance->IdleCount(EPoolObjectTypes::Wall); }

    TestGame game;
    // Points into the loaded scene, so Start looks it up again after each load.
    PlayerController* drawing = nullptr;
    int clicks = 0;
};

TEST_F(ButtonOverDrawingTest, APressOnTheButtonNeverReachesLineDrawing) {
    struct Case {
        const char* what;
        float releaseZ;  // the ground point the press ends over; 0 is the button's middle
        int clicks;
    };
    const Case cases[] = {{"released over the button", 0.1f, 1}, {"dragged off onto the ground", 6.0f, 0}};
    for (const Case& c : cases) {
        Start();
        Pointer& pointer = game.GetRuntime().GetPointer();
        const glm::vec3 before = Marker();
        const std::size_t idle = IdleWalls();
        pointer.QueueDown(Pixel({0, 0, 0}));
        game.Frame();
        // Twenty even steps end exactly on releaseZ: for 6 they are 0.3 apart, so the pointer
        // leaves the button gradually and not in one jump.
        for (int i = 1; i <= 20; ++i) {
            pointer.QueueMove(Pixel({0, 0, c.releaseZ * i / 20.0f}));
            game.Frame();
        }
        pointer.QueueUp();
        game.Frame();
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_TRUE(drawing->LinePoints().empty()) << c.what << ": no line was started";
        EXPECT_EQ(IdleWalls(), idle) << c.what << ": no wall piece was placed";
        EXPECT_EQ(Marker(), before) << c.what << ": the line's marker never moved";
    }
}

TEST_F(ButtonOverDrawingTest, APressBesideTheButtonDrawsAsBefore) {
    Start();
    const std::size_t idle = IdleWalls();
    Pointer& pointer = game.GetRuntime().GetPointer();
    pointer.QueueDown(Pixel({0, 0, 6}));
    game.Frame();
    for (int i = 1; i <= 20; ++i) {
        // Moves on from z = 6.2 to z = 10, away from the button, so the line has pieces before the
        // pointer comes back over it.
        pointer.QueueMove(Pixel({0, 0, 6 + 0.2f * i}));
        game.Frame();
    }
    pointer.QueueMove(Pixel({0, 0, 0}));  // over the button while drawing: still the game's press
    game.Frame();
    pointer.QueueUp();
    game.Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(drawing->LinePoints().empty());
    EXPECT_LT(IdleWalls(), idle);
}

}  // namespace
}  // namespace herd::test
