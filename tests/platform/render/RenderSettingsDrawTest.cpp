// Shadow maps and outline settings, drawn headless on the software rasteriser.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/scene/Scene.h"
#include "support/Pictures.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

// A plain mean of the three channels without alpha or weights, so pure red gives a third. Pictures
// are only compared with each other, for which any fixed measure will do.
float Brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }

// Draws the current scene with chosen settings, reads the picture back and looks up the pixels
// where given world points land. Most checks compare two pictures of one scene that differ in a
// single setting, so whatever else is drawn cancels out.
class RenderSettingsDrawTest : public GameTest {
protected:
    void SetUp() override {
        std::string why;
        display = OpenHeadless({320, 320}, why);
        // A reason that starts with "FAIL" is an error of its own and fails the test; any other
        // reason means the machine cannot draw, and the test is skipped. Both macros leave SetUp
        // at once, so the lines below have a display.
        if (!display && why.starts_with("FAIL")) FAIL() << why;
        if (!display) GTEST_SKIP() << "no GL context can be made here: " << why;
        // The runtime's screen, the display and the member `screen` must share one size, or the
        // projected points would miss their pixels.
        game.GetRuntime().SetScreenSize(screen);
    }
    // A camera straight above a white ground, a 1 m box 1.5 to 2.5 m up, and a sun 60 degrees
    // high shining along +z: the box's shadow falls on the ground from z = 0.37 to 1.94.
    void LoadFloatingBox() {
        // At 60 degrees each metre of height moves the shadow 0.577 m along +z. The box's lower
        // rear edge, 1.5 m up at z -0.5, gives 0.37, and its upper front edge, 2.5 m up at z 0.5,
        // gives 1.94. Seen from 14 m, the box's top hides the ground out to about 0.61 m, so only
        // the shadow beyond that is visible.
        game.LoadScene(json::parse(R"({"name": "Box", "objects": [
            {"name": "Camera", "position": [0, 14, 0], "rotation": [90, 0, 0],
             "components": [{"type": "Camera", "isMain": true, "fieldOfView": 30}]},
            {"name": "Sun", "rotation": [60, 0, 0], "components": [{"type": "DirectionalLight"}]},
            {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "Plane", "material": "FinishLine"}]},
            {"name": "Box", "position": [0, 2, 0], "components": [{"type": "MeshRenderer", "material": "Obstacle"}]}
        ]})"));
    }
    // The order matters: settings apply to the draw that follows them, and the capture reads what
    // was drawn last. No frame of the game is run, so the scene stays as it is.
    FrameImage Render(const RenderSettings& settings) {
        display->SetRenderSettings(settings);
        display->Draw(game.CurrentScene());
        return display->Capture();
    }
    // A resolution of 0 stands for no shadow maps at all. The other settings keep their defaults.
    static RenderSettings Shadows(int resolution) {
        RenderSettings s;
        s.shadows.enabled = resolution > 0;
        s.shadows.resolution = resolution;
        return s;
    }
    // Needs a loaded scene with a main camera. The depth is dropped and the point rounded to the
    // nearest pixel.
    glm::ivec2 ScreenPointOf(glm::vec3 world) {
        glm::vec3 p = Camera::Main(game.CurrentScene())->WorldToScreenPoint(world, screen);
        return glm::ivec2(glm::round(glm::vec2(p)));
    }
    float GroundBrightness(const FrameImage& image, glm::vec3 world) { return Brightness(image.At(ScreenPointOf(world))); }

    TestGame game;
    std::unique_ptr<Display> display;
    const glm::vec2 screen{320, 320};
};

TEST_F(RenderSettingsDrawTest, ABoxBetweenTheSunAndTheGroundDarkensTheGroundWhereItsShadowFallsAndNowhereElse) {
    LoadFloatingBox();
    FrameImage off = Render(Shadows(0));
    FrameImage on = Render(Shadows(1024));
    // The first point lies inside the shadow and clear of the box's own picture. The second is as
    // far off on the sunward side, and the third is level with the shadow but beyond its half
    // metre of width.
    const glm::vec3 inShadow{0, 0, 1.3f}, mirrored{0, 0, -1.3f}, aside{1.6f, 0, 1.3f};
    EXPECT_LT(GroundBrightness(on, inShadow), GroundBrightness(off, inShadow) * 0.8f)
        << "the ground the box hides from the sun gets only the ambient light";
    for (glm::vec3 lit : {mirrored, aside})
        EXPECT_NEAR(GroundBrightness(on, lit), GroundBrightness(off, lit), 0.02f)
            << "ground the sun reaches at " << lit.x << ", " << lit.z << " stays as bright as without shadow maps";
    EXPECT_NEAR(GroundBrightness(off, inShadow), GroundBrightness(off, mirrored), 0.02f)
        << "without shadow maps the ground is lit evenly";

    auto& light = *game.CurrentScene().Find("Sun")->GetComponent<DirectionalLight>();
    // The settings still ask for shadow maps here, so this shows that the light's own switch is
    // enough to stop the shadow.
    light.castShadows = false;
    EXPECT_NEAR(GroundBrightness(Render(Shadows(1024)), inShadow), GroundBrightness(off, inShadow), 0.02f)
        << "a light that casts no shadows leaves the ground lit";
}

TEST_F(RenderSettingsDrawTest, TheShadowMapsResolutionChangesTheShadowsEdgeButNotItsPlace) {
    LoadFloatingBox();
    FrameImage off = Render(Shadows(0));
    // The ground beyond the box's own picture, where only its shadow falls.
    glm::ivec2 a = ScreenPointOf({-1.5f, 0, 0.75f}), b = ScreenPointOf({1.5f, 0, 2.6f});
    // Which world corner comes out left or lower depends on how the camera is turned, so the
    // corners are sorted before they bound the loops.
    glm::ivec2 low = glm::min(a, b), high = glm::max(a, b);
    struct Shape {
        glm::vec2 centre{0};
        int partly = 0;  // pixels of the soft edge: neither lit nor fully shaded
    };
    auto shapeOf = [&](const FrameImage& image) {
        Shape s;
        float weight = 0;
        for (int y = low.y; y <= high.y; ++y)
            for (int x = low.x; x <= high.x; ++x) {
                float lit = Brightness(off.At({x, y}));
                // A loss of 30 percent of the lit brightness counts as full shade, and the clamp
                // holds deeper shade at 1 and brighter pixels at 0. A pixel lit at 0.6 and drawn
                // at 0.51 has lost 0.09 of 0.18, which gives 0.5, a soft edge pixel.
                float darkening = std::clamp((lit - Brightness(image.At({x, y}))) / (lit * 0.3f), 0.0f, 1.0f);
                // Pixels count by how dark they are, so a blurred edge that spreads evenly both
                // ways leaves the centre in place.
                s.centre += glm::vec2(x, y) * darkening;
                weight += darkening;
                s.partly += darkening > 0.1f && darkening < 0.9f ? 1 : 0;
            }
        EXPECT_GT(weight, 100.0f) << "a shadow falls in the box's shadow area";
        // Without a shadow the weight is 0; the floor avoids dividing by it, and the check above
        // has then already failed.
        s.centre /= std::max(weight, 1e-3f);
        return s;
    };
    Shape coarse = shapeOf(Render(Shadows(128)));
    Shape fine = shapeOf(Render(Shadows(2048)));
    // The camera sees about 7.5 m across 320 pixels, so two pixels are roughly 5 cm of ground.
    EXPECT_LT(glm::distance(coarse.centre, fine.centre), 2.0f)
        << "centre " << coarse.centre.x << ", " << coarse.centre.y << " at 128 against " << fine.centre.x << ", "
        << fine.centre.y << " at 2048";
    EXPECT_GT(coarse.partly, fine.partly * 3 / 2) << "a coarse map blurs a wider edge: " << coarse.partly
                                                   << " soft pixels at 128, " << fine.partly << " at 2048";
}

TEST_F(RenderSettingsDrawTest, OutlineSettingsChangeTheDrawnEdges) {
    LoadFloatingBox();
    RenderSettings none;
    none.outline.enabled = false;
    FrameImage plain = Render(none);
    // Pixels the outline darkened, against the frame without one.
    auto edgePixels = [&](const FrameImage& image) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                n += Brightness(plain.At({x, y})) - Brightness(image.At({x, y})) > 0.05f ? 1 : 0;
        return n;
    };
    // Thresholds are replaced only by a positive value; the default of -1 leaves those of the
    // settings as they are.
    auto with = [](float width, float thresholds = -1) {
        RenderSettings s;
        s.outline.width = width;
        if (thresholds > 0) s.outline.depthThreshold = s.outline.normalThreshold = s.outline.colorThreshold = thresholds;
        return s;
    };
    EXPECT_EQ(edgePixels(Render(with(0))), 0) << "width 0 draws no lines";
    EXPECT_EQ(edgePixels(Render(with(4, 2))), 0) << "thresholds beyond any edge draw no lines";
    int thin = edgePixels(Render(with(2)));
    int wide = edgePixels(Render(with(30)));
    EXPECT_GT(thin, 40) << "the box's rim is drawn";
    EXPECT_GT(wide, thin * 2) << thin << " line pixels at width 2, " << wide << " at width 30";

    RenderSettings red = with(30);
    red.outline.color = {1, 0, 0, 1};
    FrameImage tinted = Render(red);
    int reddened = 0;
    for (int y = 0; y < tinted.height; ++y)
        for (int x = 0; x < tinted.width; ++x) {
            Color p = tinted.At({x, y}), q = plain.At({x, y});
            // A line counts as tinted when green falls by more than 0.1 while red stays within
            // 0.02. Painting the line colour over the surface would move red too, so this shows
            // that the colour filters what lies beneath.
            reddened += p.g < q.g - 0.1f && std::abs(p.r - q.r) < 0.02f ? 1 : 0;
        }
    EXPECT_GT(reddened, wide / 2) << "a red line colour keeps the red of the surfaces under the lines";
}

TEST_F(RenderSettingsDrawTest, TheGroundLightsUpAroundTheObjectItsMarkerFollows) {
    game.LoadScene(json::parse(R"({"name": "Marked", "objects": [
        {"name": "Camera", "position": [0, 14, 0], "rotation": [90, 0, 0],
         "components": [{"type": "Camera", "isMain": true, "fieldOfView": 40}]},
        {"name": "Sun", "rotation": [60, 0, 0], "components": [{"type": "DirectionalLight"}]},
        {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "Plane", "material": "Ground"}]},
        {"name": "Followed", "position": [3, 0, 0]},
        {"name": "Marker", "components": [{"type": "FollowMarker", "target": "Followed", "offset": [0, 0, 1],
                                           "material": "Ground", "parameter": "crowdPoint"}]}
    ]})"));
    // The marker's place is its target plus the offset: (3, 0, 0) and (0, 0, 1) give the right
    // point. The left one is its mirror image under the camera, so without a marker both would
    // look alike.
    const glm::vec3 right{3, 0, 1}, left{-3, 0, 1};
    FrameImage first = Render({});
    EXPECT_GT(GroundBrightness(first, right), GroundBrightness(first, left) + 0.03f) << "lit around the marker";
    game.CurrentScene().Find("Followed")->GetTransform().SetPosition({-3, 0, 0});
    // Drawing alone does not run the scene; this frame lets the marker follow its target before
    // the next picture.
    game.Frame();
    FrameImage moved = Render({});
    EXPECT_GT(GroundBrightness(moved, left), GroundBrightness(moved, right) + 0.03f) << "the patch moved with it";
    // The left point of the first picture was ground without a patch, which makes it the measure
    // for the right point now.
    EXPECT_NEAR(GroundBrightness(moved, right), GroundBrightness(first, left), 0.01f) << "and left nothing behind";
}

}  // namespace
}  // namespace herd::test
