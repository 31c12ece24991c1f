#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "crowd/CrowdController.h"
#include "platform/data/JsonFile.h"
#include "platform/log/RunJournal.h"
#include "platform/scene/Scene.h"
#include "platform/services/Vibration.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

// On the sample with a chasing enemy and a slider: each time persons are taken the
// drawn picture jolts sideways for a moment and a vibration is asked for; between
// frames the camera stays on the followed line (its x where the scene put it).
TEST(HitFeedback, APersonTakenShakesTheCameraAndAsksForAVibration) {
    nlohmann::json doc;
    std::string error;
    ASSERT_TRUE(ReadJsonFile(AssetsDir() / "scenes/samples/enemies_obstacles.json", doc, error)) << error;
    TestGame game;
    std::vector<int> vibrations;
    JournalSubscription listen = RunJournal::Subscribe([&](const JournalEntry& e) {
        if (e.kind == "haptic") vibrations.push_back(e.data.at("milliseconds").get<int>());
    });
    int deviceRequests = 0;  // what a phone's front end would pass on
    SetVibrationHandler([&](int) { ++deviceRequests; });
    game.LoadScene(doc, "enemies_obstacles.json");
    EventManager::GameStartEvent();
    SceneObject& camera = *game.CurrentScene().Find("Kit/PlayCam");
    const float x = camera.GetTransform().Position().x;
    auto& crowd = *game.CurrentScene().Find("PlayerCrowd")->GetComponent<CrowdController>();
    int size = crowd.CrowdSize();
    int losses = 0;
    float widest = 0.0f;  // as drawn
    float afterFrames = 0.0f;  // as the game finds it between frames
    game.GetRuntime().SetRenderer([&](Scene&) {
        widest = std::max(widest, std::abs(camera.GetTransform().Position().x - x));
    });
    for (int i = 0; i < 60 * 25 && losses < 3; ++i) {
        game.Frame();
        if (crowd.CrowdSize() < size) ++losses;
        size = crowd.CrowdSize();
        afterFrames = std::max(afterFrames, std::abs(camera.GetTransform().Position().x - x));
    }
    game.GetRuntime().SetRenderer(nullptr);
    EXPECT_LT(afterFrames, 1e-3f) << "the shake is only drawn: the game never sees the camera moved";
    ASSERT_GE(losses, 1) << "the sample takes persons";
    EXPECT_GE(vibrations.size(), 1u);
    for (int ms : vibrations) EXPECT_GT(ms, 0);
    EXPECT_EQ(deviceRequests, static_cast<int>(vibrations.size())) << "each request reached the device";
    SetVibrationHandler(nullptr);
    EXPECT_GT(widest, 0.02f) << "the camera jolted";
    EXPECT_LT(widest, 0.5f) << "a short shake, not a lurch";
    game.Frames(60);
    EXPECT_NEAR(camera.GetTransform().Position().x, x, 1e-3f) << "back on its line";
}

}  // namespace
}  // namespace herd::test
