/*
 * Tests the camera manager's two jobs: trailing a follow point once the game has started, and
 * moving the play camera to the closing view after a win or a loss. Each test builds a small scene
 * from JSON, raises game events by hand and steps whole frames. It then compares the camera's
 * position with one worked out from the offset or the blend fraction.
 */
#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "crowd/CrowdFixture.h"
#include "presentation/CameraManager.h"

namespace herd::test {
namespace {

using nlohmann::json;

// A standing player crowd (no game start, so it does not run), a play camera,
// a closing-view camera and the camera manager.
json CameraLevel(json manager) {
    json cm = {{"type", "CameraManager"}, {"cameras", {"PlayCam", "WinCam"}}, {"followOffset", {5, -4, 10}},
               {"animationCurve", {{0, 0}, {1, 1}}}, {"transitionDuration", 1}};
    // Keys given by a test replace the defaults whole, so a case lists just what it changes. A
    // bare {} argument arrives as null rather than as an empty object, and update throws on null,
    // hence the check.
    if (manager.is_object()) cm.update(manager);
    json extra = {{{"name", "PlayCam"}, {"position", {7, 9, -9}}, {"components", {{{"type", "Camera"}, {"isMain", true}}}}},
                  {{"name", "WinCam"}, {"position", {0, 3, 30}}, {"rotation", {0, 180, 0}},
                   {"components", {{{"type", "Camera"}}}}},
                  {{"name", "CameraManager"}, {"components", {cm}}}};
    return CrowdLevel({{"CrowdController", {{"debugOrigin", "FollowPoint"}, {"initialCrowdSize", 3}}}}, 10, extra);
}

class CameraManagerTest : public GameTest {
protected:
    glm::vec3 CameraPosition(TestGame& game) { return game.CurrentScene().Find("PlayCam")->GetTransform().Position(); }
    void MovePoint(TestGame& game, glm::vec3 p) { game.CurrentScene().Find("FollowPoint")->GetTransform().SetPosition(p); }
};

TEST_F(CameraManagerTest, FollowsHeightAndDistanceButNeverSideways) {
    TestGame game;
    game.LoadScene(CameraLevel({}));
    MovePoint(game, {3, 1, 20});
    game.Frame();
    EXPECT_EQ(CameraPosition(game), glm::vec3(7, 9, -9)) << "no follow before the game starts";
    // Only the crowd's own routines would move the follow point; park the crowd.
    EventManager::GameStartEvent();
    CrowdIn(game.CurrentScene()).bCanMove = false;
    MovePoint(game, {3, 1, 20});
    game.Frame();
    // The offset {5, -4, 10} is subtracted from the point {3, 1, 20}: y is 1 + 4 = 5 and z is 20 -
    // 10 = 10. x keeps the scene's 7, where the offset would have given -2.
    EXPECT_EQ(CameraPosition(game), glm::vec3(7, 5, 10));
    MovePoint(game, {-2, 3, 25});
    game.Frame();
    EXPECT_EQ(CameraPosition(game), glm::vec3(7, 7, 15));
    EventManager::WinEvent();
}

TEST_F(CameraManagerTest, BlendsToTheClosingViewAlongItsCurve) {
    struct Case {
        const char* what;
        json fields;
        float halfway;  // expected blend fraction after 0.5 s
        float end;      // after 2 s
    };
    // Fractions are held within 0 to 1: the overshooting curve reads about 1.5 near halfway and
    // 1.2 at its end, yet both expectations are 1. With zero duration the camera stays at its
    // start.
    const Case cases[] = {
        // The first step runs inside the raise, one frame delta in: 31 frames after 30 more.
        {"identity", json::object(), 31.0f / 60.0f, 1.0f},
        {"overshooting", {{"animationCurve", {{0, 0}, {0.5, 1.5}, {1, 1.2}}}}, 1.0f, 1.0f},
        {"zero duration", {{"transitionDuration", 0}}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        for (bool win : {true, false}) {
            TestGame game;
            game.LoadScene(CameraLevel(c.fields));
            const glm::vec3 start = CameraPosition(game);
            const glm::vec3 end = game.CurrentScene().Find("WinCam")->GetTransform().Position();
            win ? EventManager::WinEvent() : EventManager::LoseEvent();
            game.Frames(30);
            glm::vec3 expected = start + (end - start) * c.halfway;
            EXPECT_NEAR(glm::distance(CameraPosition(game), expected), 0.0f, 1e-3f) << c.what << " win " << win;
            // Now 120 frames in, well past the one second blend, so the end position must also
            // hold.
            game.Frames(90);
            expected = start + (end - start) * c.end;
            EXPECT_NEAR(glm::distance(CameraPosition(game), expected), 0.0f, 1e-3f) << c.what << " win " << win;
        }
    }
}

}  // namespace
}  // namespace herd::test
