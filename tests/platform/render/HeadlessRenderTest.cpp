/*
 * Draws whole scenes without a window and judges the captured pixels and the draw statistics.
 * Expected places come from the scene's own main camera and expected colours from the material
 * library, so the tests follow changes to the assets. Most checks count pixels close to a colour
 * in a square around a point, which tolerates lighting and edges. Where one effect matters, the
 * same scene is drawn twice with a single change in between.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"
#include "platform/data/JsonFile.h"
#include "platform/scene/Scene.h"
#include "support/PictureTest.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

class HeadlessRenderTest : public PictureTest {
protected:
    void LoadShowcase() {
        json doc;
        std::string error;
        ASSERT_TRUE(ReadJsonFile(AssetsDir() / "scenes/samples/render_showcase.json", doc, error)) << error;
        game.LoadScene(doc, "render_showcase.json");
    }
    // Draws the current scene as it stands, without advancing the game, and then captures the
    // picture. The statistics of the draw land in stats, and the next call overwrites them.
    FrameImage Render() {
        stats = display->Draw(game.CurrentScene());
        return display->Capture();
    }
    Color MaterialColor(const char* name) {
        std::string error;
        return MaterialLibrary::ForProject(game.GetProject(), error)->Find(name)->color;
    }
    // Where a point of an object lands on the screen, in whole pixels.
    glm::ivec2 ScreenPointOf(const char* path, glm::vec3 localPoint = glm::vec3(0)) {
        SceneObject* object = game.CurrentScene().Find(path);
        glm::vec3 world = object->GetTransform().TransformPoint(localPoint);
        // Uses the same camera maths as the game and drops the depth. The origin is bottom left,
        // and the image is read with the same coordinates.
        glm::vec3 p = Camera::Main(game.CurrentScene())->WorldToScreenPoint(world, screen);
        return glm::ivec2(glm::round(glm::vec2(p)));
    }

    RenderStats stats;
};

TEST_F(HeadlessRenderTest, TheShowcaseFrameShowsGroundPersonsWallsAndTheCountWithWorldXOnTheRight) {
    LoadShowcase();
    game.Frames(3);
    FrameImage image = Render();
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);

    // A reach of 40 pixels to each side makes a square of 81 by 81 = 6561 pixels, of which more
    // than 5904 must look like ground.
    int groundPixels = CountLookingLike(image, {270, 150}, 40, MaterialColor("Ground"));
    EXPECT_GT(groundPixels, 81 * 81 * 9 / 10) << "the ground fills the lower middle";

    // A person's body is 0.6 x 1 m up from its feet; the middle of the group.
    glm::ivec2 group = ScreenPointOf("Crowd/Person14", {0, 1.1f, 0});
    // Here the square is 61 by 61 = 3721 pixels and a quarter, 930, is enough, because there are
    // gaps between the persons.
    EXPECT_GT(CountLookingLike(image, group, 30, MaterialColor("Person")), 61 * 61 / 4)
        << "persons drawn around " << group.x << ", " << group.y;

    glm::ivec2 right = ScreenPointOf("Walls/WallRight");
    glm::ivec2 left = ScreenPointOf("Walls/WallLeft");
    EXPECT_GT(right.x, 270) << "a wall at world +x projects right of the centre";
    EXPECT_LT(left.x, 270);
    // At least 41 of the 81 pixels around the projected wall must have its colour. The small
    // square keeps the check on the wall itself.
    EXPECT_GT(CountLookingLike(image, right, 4, MaterialColor("WallPiece")), 9 * 9 / 2) << "drawn where it stands";
    EXPECT_GT(CountLookingLike(image, left, 4, MaterialColor("WallPiece")), 9 * 9 / 2);
    // Needed because walls stand on both sides: a picture drawn mirrored could still show some
    // wall colour left and right.
    EXPECT_EQ(CountLookingLike(image, {540 - right.x, right.y}, 4, MaterialColor("WallPiece")), 0)
        << "the mirror image of the right wall's place shows no wall: x is not flipped";

    // The count label: its pixels differ from the same frame without it.
    glm::ivec2 label = ScreenPointOf("Crowd/Count");
    auto& count = *game.CurrentScene().Find("Crowd/Count")->GetComponent<TextLabel>();
    // Hides only the label, and no game frame runs before the second picture, so the label alone
    // can account for the difference.
    count.SetOpacity(0.0f);
    FrameImage without = Render();
    int changed = 0;
    // The window around the label is 61 by 41 = 2501 pixels, and more than 300 of them must
    // differ.
    for (int y = label.y - 20; y <= label.y + 20; ++y)
        for (int x = label.x - 30; x <= label.x + 30; ++x)
            changed += image.At({x, y}) == without.At({x, y}) ? 0 : 1;
    EXPECT_GT(changed, 300) << "the label's letters change the pixels behind them";
}

TEST_F(HeadlessRenderTest, OpacityAndColourComeOutAsTheComponentsSetThem) {
    // Background and horizon are both black, so whatever colour is read comes from the sprites.
    // Green at opacity 0.5 over black must give 0.5.
    game.LoadScene(json::parse(R"({"name": "Sprites", "objects": [
        {"name": "Camera", "components": [{"type": "Camera", "background": [0, 0, 0, 1], "horizonColor": [0, 0, 0, 1]}]},
        {"name": "Solid", "position": [-1, 0, 5], "components": [{"type": "SpriteRenderer", "color": [1, 0, 0, 1]}]},
        {"name": "Half", "position": [1, 0, 5], "components": [{"type": "SpriteRenderer", "color": [0, 1, 0, 0.5]}]}
    ]})"));
    FrameImage image = Render();
    Color solid = image.At(ScreenPointOf("Solid"));
    Color half = image.At(ScreenPointOf("Half"));
    EXPECT_NEAR(solid.r, 1.0f, 0.02f);
    EXPECT_NEAR(solid.g, 0.0f, 0.02f);
    EXPECT_NEAR(half.g, 0.5f, 0.03f) << "half opacity over black";
    EXPECT_NEAR(half.r, 0.0f, 0.02f);
}

// Builds a scene with a camera, a sun and the given number of persons in rows of 25, half a unit
// apart. Person 26, for example, stands at x = 1 * 0.5 - 6 = -5.5 and z = 0.5. All persons use the
// same material.
json Crowd(int persons) {
    json objects = json::array();
    objects.push_back({{"name", "Camera"}, {"position", {0, 12, -12}}, {"rotation", {35, 0, 0}},
                       {"components", {{{"type", "Camera"}}}}});
    objects.push_back({{"name", "Sun"}, {"rotation", {50, 30, 0}}, {"components", {{{"type", "DirectionalLight"}}}}});
    for (int i = 0; i < persons; ++i)
        objects.push_back({{"name", "Person"},
                           {"position", {(i % 25) * 0.5 - 6, 0, (i / 25) * 0.5}},
                           {"scale", {0.5, 0.5, 0.5}},
                           {"components", {{{"type", "Animator"}}, {{"type", "SkinnedMeshRenderer"}, {"material", "Person"}}}}});
    return {{"name", "Crowd"}, {"objects", objects}};
}

TEST_F(HeadlessRenderTest, DrawCallsStayFlatAsTheCrowdGrows) {
    game.LoadScene(Crowd(10));
    Render();
    // A copy, since the next Render overwrites stats.
    RenderStats ten = stats;
    game.LoadScene(Crowd(500));
    Render();
    RenderStats five_hundred = stats;
    // Fifty times the persons may change the number of calls by two at most, which holds only if
    // persons are drawn together and not one by one.
    EXPECT_LE(std::abs(five_hundred.drawCalls - ten.drawCalls), 2)
        << ten.drawCalls << " calls for 10 persons, " << five_hundred.drawCalls << " for 500";
    // The factor is 40 and not 50 because triangles that do not belong to persons weigh more in
    // the small scene.
    EXPECT_GT(five_hundred.triangles, ten.triangles * 40) << "the triangles do grow with the crowd";
}

// The ground's highlight patch shows around its point also when persons, drawn with the
// programs that carry no highlight, share the frame; without the point the ground is even.
TEST_F(HeadlessRenderTest, TheHighlightPatchShowsBesidePersonsAndGoesWithItsPoint) {
    // The sun's shadows and the person's blob shadow are switched off, so that no shadow can make
    // the ground uneven and pass for the patch.
    game.LoadScene(json::parse(R"({"name": "Patch", "objects": [
        {"name": "Camera", "position": [0, 12, -8], "rotation": [55, 0, 0], "components": [{"type": "Camera"}]},
        {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "DirectionalLight", "castShadows": false}]},
        {"name": "Ground", "position": [0, -0.5, 10], "scale": [30, 1, 40],
         "components": [{"type": "MeshRenderer", "material": "Ground"}]},
        {"name": "Person", "position": [-3, 0, 2], "components": [{"type": "Animator"},
            {"type": "SkinnedMeshRenderer", "material": "Person", "blobShadow": false}]}
    ]})"));
    // The test sets the parameter on the material directly, so no marker component is needed in
    // this scene.
    Material& ground = *game.CurrentScene().Find("Ground")->GetComponent<MeshRenderer>()->material.material;
    // Both points lie on the same x, 12 units apart along z; the second has to be outside the
    // patch.
    const glm::vec3 point(3, 0, 2), away(3, 0, 14);
    auto pixelAt = [&](const FrameImage& image, glm::vec3 world) {
        glm::vec3 p = Camera::Main(game.CurrentScene())->WorldToScreenPoint(world, screen);
        return image.At(glm::ivec2(glm::round(glm::vec2(p))));
    };
    // The largest difference in any one colour channel; alpha is left out.
    auto gap = [](Color a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); };

    ground.SetVector("crowdPoint", point);
    FrameImage patched = Render();
    EXPECT_GT(gap(pixelAt(patched, point), pixelAt(patched, away)), 0.02f) << "the patch shows at its point";
    // One matching pixel among the 7 by 7 is enough: it only has to prove that a person was drawn
    // in this frame.
    EXPECT_GT(CountLookingLike(patched, ScreenPointOf("Person", {0, 1.1f, 0}), 3, MaterialColor("Person")), 0)
        << "the person is drawn in the same frame";

    // The scene and the camera stay as they were, so the two pixels can differ from the first
    // picture only through the missing point.
    ground.ClearVector("crowdPoint");
    FrameImage even = Render();
    EXPECT_LT(gap(pixelAt(even, point), pixelAt(even, away)), 0.01f) << "no point, no patch";
}

}  // namespace
}  // namespace herd::test
