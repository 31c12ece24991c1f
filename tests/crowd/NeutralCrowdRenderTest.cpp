/*
 * Renders a neutral crowd and inspects the captured pixels around its badge, its count and its
 * persons. The level is the shared crowd level with its last object replaced by a camera, a light
 * and the neutral group, on a black background so that hidden parts read as pure black. Object
 * positions are projected to pixels through the main camera, and the colours found there are
 * compared with the group's material. The same places are checked again after the crowd is
 * deactivated.
 */
#include <gtest/gtest.h>

#include "crowd/CrowdFixture.h"
#include "crowd/NeutralCrowd.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "support/PictureTest.h"

namespace herd::test {
namespace {

using nlohmann::json;

// A neutral crowd in front of a camera on a black sky, with the game's managers and
// person pool.
json BadgeLevel() {
    json level = CrowdLevel(json::object(), 20);
    json& objects = level["objects"];
    // This relies on the shared level listing the player crowd last; another object added after it
    // there would be removed instead.
    objects.erase(objects.end() - 1);  // no player crowd: only the group is drawn
    objects.push_back(
        {{"name", "Camera"},
         {"position", {0, 6, 1}},
         {"rotation", {20, 0, 0}},
         {"components",
          {{{"type", "Camera"}, {"isMain", true}, {"background", {0, 0, 0, 1}}, {"horizonColor", {0, 0, 0, 1}}}}}});
    objects.push_back({{"name", "Sun"}, {"rotation", {50, -30, 0}}, {"components", {{{"type", "DirectionalLight"}}}}});
    objects.push_back({{"template", "NeutralCrowd"},
                       {"name", "Neutral"},
                       {"position", {0, 0, 10}},
                       {"overrides", {{"NeutralCrowd", {{"crowdSize", 5}}}}}});
    return level;
}

class NeutralCrowdRenderTest : public PictureTest {
protected:
    // Drawing comes first because the capture reads back what was last drawn.
    FrameImage Render() {
        display->Draw(game.CurrentScene());
        return display->Capture();
    }
    // The point is given in the object's own space, so offsets follow its position, rotation and
    // scale, and the result is rounded to the nearest pixel.
    glm::ivec2 ScreenPointOf(const SceneObject& object, glm::vec3 localPoint = glm::vec3(0)) {
        glm::vec3 world = object.GetTransform().TransformPoint(localPoint);
        glm::vec3 p = Camera::Main(game.CurrentScene())->WorldToScreenPoint(world, screen);
        return glm::ivec2(glm::round(glm::vec2(p)));
    }
    // Scans a square, not a circle: a radius of 10 covers 21 by 21 pixels. All three channels must
    // exceed 0.9, so strongly coloured pixels do not count.
    static int CountBright(const FrameImage& image, glm::ivec2 center, int radius) {
        int count = 0;
        for (int y = center.y - radius; y <= center.y + radius; ++y)
            for (int x = center.x - radius; x <= center.x + radius; ++x) {
                Color c = image.At({x, y});
                count += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f ? 1 : 0;
            }
        return count;
    }
};

TEST_F(NeutralCrowdRenderTest, TheBadgeShowsTheGroupsColourUnderItsCountAndGoesWithIt) {
    game.LoadScene(BadgeLevel());
    game.Frames(2);
    Scene& scene = game.CurrentScene();
    NeutralCrowd& neutral = *scene.Find("Neutral")->GetComponent<NeutralCrowd>();
    std::string error;
    // The expected colour is read from the project's material, so the test follows a change to
    // that material.
    const Color grey = MaterialLibrary::ForProject(game.GetProject(), error)->Find("NeutralPerson")->color;
    SceneObject& badge = *scene.Find("Neutral/Info/Badge");
    FrameImage image = Render();

    // Beside the digit, inside the disc of radius 0.7 m.
    for (glm::vec3 side : {glm::vec3(0.45f, 0, 0), glm::vec3(-0.45f, 0, 0), glm::vec3(0, 0.5f, 0)}) {
        Color pixel = image.At(ScreenPointOf(badge, side));
        EXPECT_NEAR(pixel.r, grey.r, 0.03f);
        EXPECT_NEAR(pixel.g, grey.g, 0.03f);
        EXPECT_NEAR(pixel.b, grey.b, 0.03f);
    }
    // 1.2 is beyond the disc's radius of 0.7, so the black background must show there.
    EXPECT_EQ(image.At(ScreenPointOf(badge, {1.2f, 0, 0})), (Color{0, 0, 0, 1})) << "a disc, not a square";
    EXPECT_GT(CountBright(image, ScreenPointOf(badge), 10), 20) << "the white count in the middle";
    for (const Handle<SceneObject>& person : neutral.CrowdList())
        EXPECT_GT(CountLookingLike(image, ScreenPointOf(*person, {0, 1.1f, 0}), 3, grey), 10) << person->Name();

    // A copy taken before the deactivation, so the last loop does not depend on what the crowd's
    // own list holds afterwards.
    const std::vector<Handle<SceneObject>> standing = neutral.CrowdList();
    neutral.DeactivateCrowd();
    FrameImage after = Render();
    // The same spot beside the digit had the group's grey in the first picture.
    EXPECT_EQ(after.At(ScreenPointOf(badge, {0.45f, 0, 0})), (Color{0, 0, 0, 1})) << "the badge is hidden";
    EXPECT_EQ(CountBright(after, ScreenPointOf(badge), 10), 0) << "and the count with it";
    for (const Handle<SceneObject>& person : standing)
        EXPECT_GT(CountLookingLike(after, ScreenPointOf(*person, {0, 1.1f, 0}), 3, grey), 10) << "still standing";
}

}  // namespace
}  // namespace herd::test
