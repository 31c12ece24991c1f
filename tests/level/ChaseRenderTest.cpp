/*
 * Draws a sample level at two moments and looks for material colours at the places where objects
 * should appear. The test runs the game until a state is reached, renders a picture, projects
 * world positions to pixels and counts matching pixels around them. The first picture shows the
 * chasing crowd and the player's crowd, the second a slider and its burst after a hit. The game
 * start event has to come before the waiting, and a picture has to be taken while the state it
 * shows still lasts.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "crowd/CrowdFixture.h"
#include "level/EnemyController.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/ParticleSystem.h"
#include "platform/data/JsonFile.h"
#include "support/PictureTest.h"

namespace herd::test {
namespace {

using nlohmann::json;

// The enemies and obstacles sample, drawn at the chase and at the slider's first hits.
class ChaseRenderTest : public PictureTest {
protected:
    FrameImage Render(const char* keepAs) {
        display->Draw(game.CurrentScene());
        FrameImage image = display->Capture();
        // Pictures are written only when the environment variable names a folder; a failed write
        // is reported but does not end the test.
        if (const char* keep = std::getenv("HERDLINE_KEEP_PICTURES")) {
            std::string error;
            EXPECT_TRUE(WritePng(image, std::string(keep) + "/" + keepAs, error)) << error;
        }
        return image;
    }
    // The point is given in the object's own space, so the object's transform applies before the
    // projection. The result is rounded to the nearest pixel.
    glm::ivec2 ScreenPointOf(const SceneObject& object, glm::vec3 localPoint = glm::vec3(0)) {
        glm::vec3 world = object.GetTransform().TransformPoint(localPoint);
        glm::vec3 p = Camera::Main(game.CurrentScene())->WorldToScreenPoint(world, screen);
        return glm::ivec2(glm::round(glm::vec2(p)));
    }
    // The name must exist in the project's materials, because the entry found is read directly.
    Color MaterialColor(const char* name) {
        std::string error;
        return MaterialLibrary::ForProject(game.GetProject(), error)->Find(name)->color;
    }
    // Persons of `crowd` whose body shows `color` where they stand.
    int PersonsShowing(const CrowdController& crowd, const FrameImage& image, Color color) {
        // Inactive persons are skipped. The sample point lies 1.1 above the person's origin, and
        // at least five matching pixels are needed to count.
        int n = 0;
        for (const Handle<SceneObject>& person : crowd.PersonList())
            if (person->ActiveInHierarchy())
                n += CountLookingLike(image, ScreenPointOf(*person, {0, 1.1f, 0}), 2, color) > 4;
        return n;
    }
    template <class Condition>
    void RunUntil(Condition done, int limit = 2000) {
        // The condition is tested before each frame, so no frame runs if it already holds. It is
        // called again in the check below and should have no side effects. A failed check leaves
        // only this helper, and the test goes on.
        for (int i = 0; i < limit && !done(); ++i) game.Frame();
        ASSERT_TRUE(done()) << "not reached in " << limit << " frames";
    }
};

TEST_F(ChaseRenderTest, TheChaseAndASliderKnockingPersonsOutShow) {
    json doc;
    std::string error;
    ASSERT_TRUE(ReadJsonFile(AssetsDir() / "scenes/samples/enemies_obstacles.json", doc, error)) << error;
    game.LoadScene(doc, "enemies_obstacles.json");
    ASSERT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
    EventManager::GameStartEvent();
    Scene& scene = game.CurrentScene();
    CrowdController& player = CrowdIn(scene, "PlayerCrowd");
    CrowdController& enemy = CrowdIn(scene, "Enemy/Crowd");
    EnemyController& chaser = *scene.Find("Enemy/Crowd")->GetComponent<EnemyController>();

    // A few frames into the chase the two crowds run into each other.
    RunUntil([&] { return chaser.IsChasing(); });
    game.Frames(8);
    ASSERT_TRUE(scene.Find("Enemy")->ActiveSelf());
    const FrameImage chase = Render("chase.png");
    EXPECT_GE(PersonsShowing(enemy, chase, MaterialColor("ChaserPerson")), 5) << "the orange chaser, shown";
    // The same persons are tested against the standing enemy's colour, so a chaser that kept its
    // old material would be noticed.
    EXPECT_EQ(PersonsShowing(enemy, chase, MaterialColor("EnemyPerson")), 0) << "not the red of a standing enemy";
    EXPECT_GE(PersonsShowing(player, chase, MaterialColor("Person")), 15) << "the blue crowd";

    // The slider's burst plays where it knocks a person out.
    const int before = player.CrowdSize();
    ParticleSystem& burst = *scene.Find("Slider/Burst")->GetComponent<ParticleSystem>();
    RunUntil([&] { return burst.IsPlaying(); });
    game.Frames(4);
    EXPECT_LT(player.CrowdSize(), before);
    const FrameImage hit = Render("slider_hit.png");
    const SceneObject& model = *scene.Find("Slider/MovingPart/Model");
    // The block is sampled at its model's origin and the burst slightly above its own, each
    // against its own colour, so one cannot stand in for the other.
    EXPECT_GT(CountLookingLike(hit, ScreenPointOf(model), 4, MaterialColor("Obstacle")), 20) << "the block";
    EXPECT_GT(CountLookingLike(hit, ScreenPointOf(burst.Object(), {0, 0.3f, 0}), 30, burst.StartColor()), 8)
        << "the burst";
}

}  // namespace
}  // namespace herd::test
