/*
 * Loads components from small JSON scenes, checks that each value arrives in its field or gives an
 * error line, and then checks how buttons and animators behave once loaded. The fixture puts a
 * single component on an object named Holder. One helper makes that the current scene and returns
 * the typed component; the other builds it into a scratch scene and returns the loader's messages.
 * The later tests write out their own scenes and, where a value changes over time, step frames
 * between reads.
 */
#include <gtest/gtest.h>

#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/UIImage.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

class RenderFieldsTest : public GameTest {
protected:
    // The component is found through the scene just made current, so the reference belongs to that
    // scene. Treat it as good only until the next load, which is why each block of the field test
    // keeps its reference in a scope of its own.
    template <class T>
    T& Load(const json& component) {
        game.LoadScene({{"name", "Fields"}, {"objects", {{{"name", "Holder"}, {"components", {component}}}}}});
        T* found = game.CurrentScene().Find("Holder")->GetComponent<T>();
        // A function that returns a reference cannot use the ASSERT macros, which return void. An
        // exception ends the test here, and gtest reports it as a failure.
        if (!found) throw std::runtime_error("no component of the loaded type");
        return *found;
    }
    // The data goes into a scratch scene that never becomes current, so faulty components do not
    // disturb the game's own scene. The messages are plain strings and outlive that scene.
    std::vector<std::string> ErrorsOf(const json& component) {
        Scene scene("Check", game.GetProject());
        std::vector<std::string> errors;
        // The name "level.json" is only a label for the messages, no such file is opened by this
        // test; the expected texts below begin with it.
        game.GetRuntime().Loader().Build(
            {{"name", "Check"}, {"objects", {{{"name", "Holder"}, {"components", {component}}}}}}, "level.json",
            scene, errors);
        scene.Unload();
        return errors;
    }

    TestGame game;
};

// Each block loads one component type and reads its fields back. JSON numbers are doubles and the
// fields are floats, so the expected values are float literals: 0.7 in the data must equal 0.7f.
TEST_F(RenderFieldsTest, EveryRenderComponentReadsItsFieldsFromSceneData) {
    {
        auto& r = Load<MeshRenderer>({{"type", "MeshRenderer"}, {"mesh", "Cylinder"}, {"material", "WallPiece"},
                                      {"enabled", false}});
        EXPECT_EQ(r.mesh, PrimitiveMesh::Cylinder);
        EXPECT_EQ(r.SharedMaterial()->name, "WallPiece");
        EXPECT_FALSE(r.Enabled());
    }
    {
        auto& r = Load<SkinnedMeshRenderer>({{"type", "SkinnedMeshRenderer"}, {"material", "Person"},
                                             {"blobShadow", false}});
        EXPECT_EQ(r.SharedMaterial()->name, "Person");
        EXPECT_FALSE(r.blobShadow);
    }
    {
        // The sprite is given by name in the data and must come out as the enumerator of the same
        // name. The colour's fourth number is its alpha.
        auto& s = Load<SpriteRenderer>({{"type", "SpriteRenderer"}, {"sprite", "Divide"}, {"color", {1, 0, 0, 0.5}},
                                        {"size", {2, 3}}});
        EXPECT_EQ(s.sprite, SpriteShape::Divide);
        EXPECT_EQ(s.GetColor(), (Color{1, 0, 0, 0.5f}));
        EXPECT_EQ(s.size, glm::vec2(2, 3));
    }
    {
        // Opacity is the alpha of the text's colour, not a separate value: 0.25 is read from the
        // fourth number, and setting 0.75 later changes that number while red, green and blue stay
        // as loaded.
        auto& t = Load<TextLabel>({{"type", "TextLabel"}, {"text", "12"}, {"color", {0, 1, 0, 0.25}}, {"size", 2},
                                   {"faceCamera", false}});
        EXPECT_EQ(t.Text(), "12");
        EXPECT_FLOAT_EQ(t.Opacity(), 0.25f);
        EXPECT_FLOAT_EQ(t.size, 2.0f);
        EXPECT_FALSE(t.faceCamera);
        t.SetOpacity(0.75f);
        EXPECT_EQ(t.GetColor(), (Color{0, 1, 0, 0.75f}));
    }
    {
        // A colour of three numbers gets alpha 1. With playOnAwake set, the system must already be
        // playing here, though the test has neither started it nor stepped a frame.
        auto& p = Load<ParticleSystem>({{"type", "ParticleSystem"}, {"startColor", {1, 1, 0}}, {"burstCount", 7},
                                        {"lifetime", 0.7}, {"speed", 4}, {"size", 0.3}, {"duration", 0.2},
                                        {"looping", true}, {"playOnAwake", true}});
        EXPECT_EQ(p.StartColor(), (Color{1, 1, 0, 1}));
        EXPECT_EQ(p.burstCount, 7);
        EXPECT_FLOAT_EQ(p.lifetime, 0.7f);
        EXPECT_FLOAT_EQ(p.speed, 4.0f);
        EXPECT_FLOAT_EQ(p.size, 0.3f);
        EXPECT_FLOAT_EQ(p.duration, 0.2f);
        EXPECT_TRUE(p.looping);
        EXPECT_TRUE(p.IsPlaying());
    }
    {
        auto& c = Load<Camera>({{"type", "Camera"}, {"fieldOfView", 45}, {"nearClip", 0.3}, {"farClip", 200},
                                {"isMain", true}, {"background", {0, 0, 0, 1}}});
        EXPECT_FLOAT_EQ(c.fieldOfView, 45.0f);
        EXPECT_FLOAT_EQ(c.nearClip, 0.3f);
        EXPECT_FLOAT_EQ(c.farClip, 200.0f);
        EXPECT_TRUE(c.isMain);
        EXPECT_EQ(c.background, (Color{0, 0, 0, 1}));
    }
    {
        // Both ways of writing a colour are covered: three numbers, where alpha becomes 1, and
        // four.
        auto& l = Load<DirectionalLight>({{"type", "DirectionalLight"}, {"color", {1, 0.9, 0.8}}, {"intensity", 0.5},
                                          {"ambient", {0.2, 0.2, 0.3, 1}}});
        EXPECT_EQ(l.color, (Color{1, 0.9f, 0.8f, 1}));
        EXPECT_FLOAT_EQ(l.intensity, 0.5f);
        EXPECT_EQ(l.ambient, (Color{0.2f, 0.2f, 0.3f, 1}));
    }
    {
        auto& a = Load<Animator>({{"type", "Animator"}, {"cyclesPerSecond", 2}});
        EXPECT_FLOAT_EQ(a.cyclesPerSecond, 2.0f);
    }
    {
        auto& b = Load<Button>({{"type", "Button"}, {"anchor", {0.5, 0}}, {"offset", {0, 200}}, {"size", {400, 120}},
                                {"color", {0, 0, 1, 1}}, {"label", "TAP"}, {"labelColor", {1, 1, 1, 1}},
                                {"fontSize", 60}, {"interactable", false}});
        EXPECT_EQ(b.anchor, glm::vec2(0.5f, 0));
        EXPECT_EQ(b.offset, glm::vec2(0, 200));
        EXPECT_EQ(b.size, glm::vec2(400, 120));
        EXPECT_EQ(b.label, "TAP");
        EXPECT_FLOAT_EQ(b.fontSize, 60.0f);
        EXPECT_FALSE(b.interactable);
    }
    {
        auto& t = Load<ScreenText>({{"type", "ScreenText"}, {"text", "LEVEL 3"}, {"color", {1, 1, 1, 0.5}},
                                    {"fontSize", 30}, {"size", {600, 80}}});
        EXPECT_EQ(t.Text(), "LEVEL 3");
        EXPECT_FLOAT_EQ(t.Opacity(), 0.5f);
        EXPECT_FLOAT_EQ(t.fontSize, 30.0f);
        EXPECT_EQ(t.size, glm::vec2(600, 80));
    }
    {
        // Scene data calls this component "Image", while the class is UIImage.
        auto& i = Load<UIImage>({{"type", "Image"}, {"color", {0.1, 0.2, 0.3, 0.4}}});
        EXPECT_EQ(i.GetColor(), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    }
    {
        // 540 of 1080 and 960 of 1920 are both one half, so the scale is 0.5 whether width or
        // height decides it.
        auto& c = Load<Canvas>({{"type", "Canvas"}, {"referenceSize", {1080, 1920}}});
        EXPECT_FLOAT_EQ(c.Scale({540, 960}), 0.5f);
    }
}

// Each bad component must give exactly one message, so a fault in one field may not set off
// further complaints about the same component.
TEST_F(RenderFieldsTest, BadValuesGiveOneLineNamingFileObjectAndField) {
    // The expected text is the beginning of the message, not all of it; the SpriteRenderer row
    // uses this to leave out the list of allowed names.
    struct Case {
        json component;
        const char* expected;
    };
    // Each row breaks one field in one way: an unknown enumerator, an unknown material, a value of
    // the wrong type, a fraction where a whole number is needed, an array that is too short. In
    // the last row the value is a good colour and only the field's name is unknown.
    const Case cases[] = {
        {{{"type", "MeshRenderer"}, {"mesh", "Cube"}},
         "level.json: Holder: MeshRenderer.mesh: expected one of Box, Sphere, Capsule, Cylinder, Plane, Quad, got "
         "\"Cube\""},
        {{{"type", "SpriteRenderer"}, {"sprite", "Plus"}}, "level.json: Holder: SpriteRenderer.sprite: expected one of"},
        {{{"type", "SkinnedMeshRenderer"}, {"material", "Nobody"}},
         "level.json: Holder: SkinnedMeshRenderer.material: unknown material \"Nobody\""},
        {{{"type", "Camera"}, {"fieldOfView", "wide"}},
         "level.json: Holder: Camera.fieldOfView: expected a number, got \"wide\""},
        {{{"type", "TextLabel"}, {"text", 5}}, "level.json: Holder: TextLabel.text: expected a string, got 5"},
        {{{"type", "ParticleSystem"}, {"burstCount", 2.5}},
         "level.json: Holder: ParticleSystem.burstCount: expected an integer, got 2.5"},
        {{{"type", "Button"}, {"size", {1}}}, "level.json: Holder: Button.size: expected [x, y], got [1]"},
        {{{"type", "DirectionalLight"}, {"colour", {1, 1, 1}}},
         "level.json: Holder: DirectionalLight.colour: unknown field of DirectionalLight"},
    };
    for (const Case& c : cases) {
        auto errors = ErrorsOf(c.component);
        // This must stop the test when it fails, since errors[0] below would read past the end of
        // an empty vector.
        ASSERT_EQ(errors.size(), 1u) << c.component.dump();
        // Found at position 0 means that the message starts with the expected text.
        EXPECT_EQ(errors[0].find(c.expected), 0u) << errors[0];
    }
}

TEST_F(RenderFieldsTest, AButtonHitTestsItsScaledRectangleAndCallsItsListeners) {
    game.LoadScene({{"name", "Ui"},
                    {"objects",
                     {{{"name", "Canvas"},
                       {"components", {{{"type", "Canvas"}, {"referenceSize", {1080, 1920}}}}},
                       {"children",
                        {{{"name", "Start"},
                          {"components",
                           {{{"type", "Button"}, {"anchor", {0.5, 0}}, {"offset", {0, 300}},
                             {"size", {400, 200}}}}}}}}}}}});
    auto& button = *game.CurrentScene().Find("Canvas/Start")->GetComponent<Button>();
    const glm::vec2 screen{540, 960};  // half the reference size: offsets and sizes halve
    // At scale 0.5 the button is 200 by 100 pixels. The anchor puts it at x 270 and the offset at
    // y 150, so it covers x 170 to 370 and y 100 to 200. The point at x 370 lies on the edge and
    // still counts as inside, one at 371 does not.
    EXPECT_TRUE(button.Contains({270, 150}, screen));
    EXPECT_TRUE(button.Contains({370, 199}, screen));
    EXPECT_FALSE(button.Contains({371, 150}, screen));
    EXPECT_FALSE(button.Contains({270, 201}, screen));
    EXPECT_FALSE(button.Contains({270, 49}, screen));

    std::vector<int> calls;
    // The first listener adds another while the click is being handed out. If that click also
    // reached the new one, the calls would read 1, 2, 3.
    button.AddListener(button, [&] {
        calls.push_back(1);
        button.AddListener(button, [&] { calls.push_back(3); });
    });
    button.AddListener(button, [&] { calls.push_back(2); });
    button.Click();
    EXPECT_EQ(calls, (std::vector<int>{1, 2})) << "a listener added during a click runs from the next one";
    // Were this click let through, the listeners registered by now would add 1, 2 and 3 and bring
    // the count to five.
    button.interactable = false;
    button.Click();
    EXPECT_EQ(calls.size(), 2u);
}

// The animator sits on the parent and the mesh on its child, so the mesh has to take its cycle
// from an animator further up.
TEST_F(RenderFieldsTest, TheAnimatorsSpeedDrivesTheRunCycleOfPersonsBelowIt) {
    game.LoadScene({{"name", "Run"},
                    {"objects",
                     {{{"name", "Person"},
                       {"components", {{{"type", "Animator"}}}},
                       {"children", {{{"name", "Body"}, {"components", {{{"type", "SkinnedMeshRenderer"}}}}}}}}}}});
    auto& animator = *game.CurrentScene().Find("Person")->GetComponent<Animator>();
    auto& body = *game.CurrentScene().Find("Person/Body")->GetComponent<SkinnedMeshRenderer>();
    // Compared exactly after ten frames: at Speed 0 the phase may not creep by even a rounding
    // error.
    float still = body.CyclePhase();
    game.Frames(10);
    EXPECT_EQ(body.CyclePhase(), still) << "Speed 0 stands still";
    EXPECT_EQ(body.SwingAmount(), 0.0f);
    animator.SetFloat("Speed", 1.0f);
    EXPECT_EQ(animator.GetFloat("Speed"), 1.0f);
    // Reading a parameter that was never set gives 0 and is no error.
    EXPECT_EQ(animator.GetFloat("Unset"), 0.0f);
    game.Frames(10);
    EXPECT_NE(body.CyclePhase(), still);
    EXPECT_EQ(body.SwingAmount(), 1.0f);
}

// Names and ids must reach the same stored value, so one parameter is written by id and read by
// name and the other the opposite way.
TEST_F(RenderFieldsTest, AnimatorParametersSetByIdAreThoseReadByName) {
    game.LoadScene({{"name", "Ids"}, {"objects", {{{"name", "Person"}, {"components", {{{"type", "Animator"}}}}}}}});
    auto& animator = *game.CurrentScene().Find("Person")->GetComponent<Animator>();
    const int speed = animator.ParameterId("Speed");
    EXPECT_EQ(animator.ParameterId("Speed"), speed) << "one id per name";
    // Asking for the id of a name not used before is enough to register it; no value has to be set
    // first.
    const int wave = animator.ParameterId("Wave");
    EXPECT_NE(wave, speed);
    EXPECT_EQ(animator.GetFloat(wave), 0.0f) << "a name first seen by its id starts at 0";
    animator.SetFloat(speed, 0.5f);
    animator.SetFloat("Wave", 2.0f);
    EXPECT_EQ(animator.GetFloat("Speed"), 0.5f);
    EXPECT_EQ(animator.GetFloat(wave), 2.0f);
    // No frame is stepped after the set, so the swing follows the parameter at once.
    EXPECT_EQ(animator.SwingAmount(), 0.5f) << "the run cycle reads the same Speed";
}

}  // namespace
}  // namespace herd::test
