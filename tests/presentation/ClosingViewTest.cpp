#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "level/EndLevelFixture.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

namespace herd::test {
namespace {

// With the level kit's cameras: after a win the play camera settles within the
// blend and stays framed on the run, however long the win screen is looked at.
TEST(ClosingView, TheCameraSettlesOnTheRunAndStaysThere) {
    for (int size : {1, 6}) {
        SCOPED_TRACE(::testing::Message() << "crowd of " << size);
        TestGame game;
        game.LoadScene(KitRunLevel(size, 0.0f, 100.0f), "arrival.json");
        EventNames events;
        EventManager::GameStartEvent();
        for (int i = 0; i < 60 * 40 && events.Count("OnWin") == 0; ++i) game.Frame();
        ASSERT_EQ(events.Count("OnWin"), 1);
        Scene& scene = game.CurrentScene();
        SceneObject* camera = scene.Find("Kit/PlayCam");
        ASSERT_NE(camera, nullptr);
        // Where the crowd finished: the follow point when the last person was used up.
        const glm::vec3 finished = scene.Find("Kit/FollowPoint")->GetTransform().Position();
        game.Frames(90);  // the blend takes 1 s
        const glm::vec3 settled = camera->GetTransform().Position();
        EXPECT_LT(glm::distance(settled, finished), 15.0f) << "close enough to read the run";
        const glm::vec2 screen(1080, 1920);
        for (int second = 0; second < 30; ++second) {
            game.Frames(60);
            ASSERT_LT(glm::distance(camera->GetTransform().Position(), settled), 1e-3f)
                << "moved after settling, " << second << " s on";
        }
        // On the screen, in its middle band, where the win screen's panel leaves the run visible around it.
        const glm::vec3 p = Camera::Main(scene)->WorldToScreenPoint(finished, screen);
        EXPECT_GT(p.z, 0.0f) << "in front of the camera";
        EXPECT_GT(p.x, screen.x * 0.25f);
        EXPECT_LT(p.x, screen.x * 0.75f);
        EXPECT_GT(p.y, screen.y * 0.2f);
        EXPECT_LT(p.y, screen.y * 0.8f);
    }
}

}  // namespace
}  // namespace herd::test
