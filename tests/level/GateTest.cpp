/*
 * Loads one gate in front of a standing crowd and checks what it displays: text, colours, sign,
 * fade and the placing of its parts. Tests edit the template's json first and then call Load,
 * which runs the scene's start, so the colours and positions set there can be read at once.
 * Distance steers the fade: at z 100 the gate stays transparent, at z 5 it is fading by the time
 * Load returns. The part helpers look things up in the current scene, so references from an
 * earlier Load must not be kept.
 */
#include <gtest/gtest.h>

#include "level/GateFixture.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"

namespace herd::test {
namespace {

using nlohmann::json;

// Colours no template uses, so a test sees which entry a gate took.
const json kColors = {{"gateColors", {{0.1, 0.2, 0.3, 1}, {0.7, 0.6, 0.5, 1}}},
                      {"particleColors", {{0.9, 0.1, 0.1, 1}, {0.1, 0.9, 0.1, 1}}}};

class GateTest : public GameTest {
protected:
    // One gate far ahead of the standing crowd (no fade starts) or near it.
    Gate& Load(json gate) {
        game.LoadScene(GateLevel(json::array({std::move(gate)})));
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns a reference.
        EXPECT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
        return GateIn(game.CurrentScene(), "G");
    }
    SceneObject& Part(const std::string& path) { return *game.CurrentScene().Find("G/" + path); }
    TextLabel& Label() { return *Part("Label").GetComponent<TextLabel>(); }
    SpriteRenderer& Panel() { return *Part("Panel").GetComponent<SpriteRenderer>(); }
    std::vector<int> ActiveSigns() {
        std::vector<int> active;
        SceneObject& signs = Part("Signs");
        // The index within Signs is what the sign constants of Gate stand for, so the result
        // compares directly with them.
        for (int i = 0; i < signs.ChildCount(); ++i)
            if (signs.Child(i)->ActiveSelf()) active.push_back(i);
        return active;
    }
    // Frames until the label is fully opaque (at most 3 s).
    int FramesUntilOpaque() {
        for (int n = 1; n <= 180; ++n) {
            game.Frame();
            if (Label().Opacity() >= 1.0f) return n;
        }
        // -1 fails both callers: one expects a positive count, the other a sum near 60.
        return -1;
    }

    TestGame game;
};

struct ShownCase {
    const char* type;
    const char* label;
    // Index into both colour lists: 0 for gates that enlarge the crowd, 1 for those that shrink
    // it.
    int colorEntry;
    int sign;
};

TEST_F(GateTest, EachOperationShowsItsNumberColoursAndOneTransparentSign) {
    const ShownCase cases[] = {
        {"Add", "30", 0, Gate::kAddSign},
        {"Multiply", "4", 0, Gate::kMultiplySign},
        {"Subtract", "30", 1, Gate::kSubtractSign},
        {"Divide", "4", 1, Gate::kDivideSign},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.type);
        // The component's own defaults for the numbers, the template's holder for both sign fields.
        Gate& gate = Load(GateFromTemplate("G", c.type, {0, 0, 100},
                                           {{"numGateInteraction", 30}, {"numMultiplier", 3}, {"divideAfterCnt", 3},
                                            {"colors", kColors}}));
        ASSERT_EQ(gate.signInfo.Get(), gate.gateOperationInfoParent.Get());
        // Multiply and Divide show their number plus one, so 3 reads as 4; Add and Subtract show
        // the count itself.
        EXPECT_EQ(Label().Text(), c.label);
        const json& want = kColors["gateColors"][c.colorEntry];
        const Color panel = Panel().GetColor();
        EXPECT_FLOAT_EQ(panel.r, want[0].get<float>());
        EXPECT_FLOAT_EQ(panel.g, want[1].get<float>());
        EXPECT_FLOAT_EQ(panel.b, want[2].get<float>());
        EXPECT_EQ(panel.a, 0.0f) << "hidden until the crowd comes near";
        const json& spark = kColors["particleColors"][c.colorEntry];
        EXPECT_FLOAT_EQ(gate.Particle()->StartColor().r, spark[0].get<float>());
        EXPECT_FLOAT_EQ(gate.Particle()->StartColor().g, spark[1].get<float>());
        EXPECT_EQ(ActiveSigns(), std::vector<int>{c.sign});
        EXPECT_EQ(Part("Signs").Child(c.sign)->GetComponent<SpriteRenderer>()->GetColor().a, 0.0f);
        EXPECT_EQ(Label().Opacity(), 0.0f);
        game.Frames(10);
        EXPECT_EQ(Label().Opacity(), 0.0f) << "the crowd is 100 m away";
    }
}

TEST_F(GateTest, AnAddGateCountedDownShowsTheNewCount) {
    Gate& gate = Load(GateFromTemplate("G", "Add", {0, 0, 100}));
    gate.SetNumGateInteraction(12);
    gate.UpdateInfoText();
    EXPECT_EQ(Label().Text(), "12");
}

TEST_F(GateTest, ANoneGateHidesItsSignsKeepsItsColoursAndNeverFades) {
    json data = GateFromTemplate("G", "None", {0, 0, 3}, {{"colors", kColors}});
    // A text no operation would write, so an overwritten label shows up.
    for (json& child : data["children"])
        if (child["name"] == "Label") child["components"][0]["text"] = "keep";
    Gate& gate = Load(data);
    EXPECT_TRUE(ActiveSigns().empty());
    // Longer than the 60 frames of a fade, on a gate near enough to start one.
    game.Frames(90);
    EXPECT_EQ(Label().Text(), "keep");
    EXPECT_EQ(Label().Opacity(), 1.0f);
    const Color panel = Panel().GetColor();
    EXPECT_EQ(panel, Color{}) << "the scene's own colour, untouched";
    EXPECT_FALSE(gate.Particle()->IsPlaying());
}

TEST_F(GateTest, TheFadeTakesOneSecondEndsOpaqueAndThenPlaysTheParticle) {
    Gate& gate = Load(GateFromTemplate("G", "Subtract", {0, 0, 5}));
    // The crowd stands within reach: the fade began at scene start, in the loading frame.
    const Color start = Panel().GetColor();
    // One frame of a 60-frame fade gives an alpha near 1/60, about 0.017.
    EXPECT_GT(start.a, 0.0f);
    EXPECT_LT(start.a, 0.05f);
    // The loading frame already advanced the fade, so it is added to the frames counted here.
    const int frames = FramesUntilOpaque() + 1;
    EXPECT_NEAR(frames, 60, 2) << "one second at 60 frames a second";
    EXPECT_EQ(Panel().GetColor().a, 1.0f);
    EXPECT_EQ(Panel().GetColor().r, start.r);
    SpriteRenderer& sign = *Part("Signs").Child(Gate::kSubtractSign)->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sign.GetColor().a, 1.0f);
    EXPECT_FALSE(gate.Particle()->IsPlaying()) << "the particle starts at the following end of frame";
    game.Frame();
    EXPECT_TRUE(gate.Particle()->IsPlaying());
}

TEST_F(GateTest, WithoutAParticleSystemTheGateKeepsItsPanelColourAndStillFadesIn) {
    json data = GateFromTemplate("G", "Add", {0, 0, 5}, {{"colors", kColors}});
    DropChild(data, "Sparkles");
    Gate& gate = Load(data);
    EXPECT_EQ(gate.Particle(), nullptr);
    const Color panel = Panel().GetColor();
    EXPECT_EQ(panel.r, 1.0f) << "the template's white panel, not gateColors";
    EXPECT_GT(FramesUntilOpaque(), 0);
    EXPECT_EQ(Panel().GetColor(), Color{});
    // Runs past the end of the fade, where the particle would be started, to show that a gate
    // without one gets through.
    game.Frames(3);
}

struct CentreCase {
    float gateX;
    float scaleX;
    json fields;
    // Expected x distances from the midpoint of the pillars, in world units: the gate's scale does
    // not shrink them. A gate at x 2 with scale 0.5 and offset 0.5 has its label at 2.5, not 2.25.
    float labelOffset;
    float signOffset;
};

TEST_F(GateTest, AScaledGateCentresLabelAndSignBetweenItsPillars) {
    const CentreCase cases[] = {
        {0.0f, 1.0f, json::object(), -0.3f, -1.3f},
        {2.0f, 0.5f, {{"gateInfoXOffset", 0.5}, {"signInfoXOffset", 0.5}}, 0.5f, 0.5f},
        {-3.0f, 0.5f, {{"gateInfoXOffset", 0.0}, {"signInfoXOffset", -0.4}}, 0.0f, -0.4f},
    };
    for (const CentreCase& c : cases) {
        SCOPED_TRACE(c.gateX);
        json data = GateFromTemplate("G", "Add", {c.gateX, 0, 100}, c.fields);
        data["scale"] = {c.scaleX, 1, 1};
        // Move both off centre so the re-centring shows.
        for (json& child : data["children"])
            if (child["name"] == "Label" || child["name"] == "Signs") child["position"] = {4, 2.2, -0.1};
        Load(data);
        const float mid = (Part("PillarLeft").GetTransform().Position().x + Part("PillarRight").GetTransform().Position().x) / 2;
        EXPECT_NEAR(mid, c.gateX, 1e-4f);
        const glm::vec3 label = Part("Label").GetTransform().Position();
        const glm::vec3 sign = Part("Signs").GetTransform().Position();
        EXPECT_NEAR(label.x, mid + c.labelOffset, 1e-4f);
        EXPECT_NEAR(sign.x, mid + c.signOffset, 1e-4f);
        // Only x is re-centred; y stays 2.2 and z stays 100 - 0.1 = 99.9.
        EXPECT_NEAR(label.y, 2.2f, 1e-4f);
        EXPECT_NEAR(label.z, 99.9f, 1e-4f);
        EXPECT_NEAR(sign.y, 2.2f, 1e-4f);
    }
}

TEST_F(GateTest, AnUnscaledGateLeavesLabelAndSignWhereTheSceneHasThem) {
    // This flag switches the re-centring off; with it on, the label would stand at the default
    // offset of -0.3 from the pillars' midpoint instead of at 4.
    json data = GateFromTemplate("G", "Add", {0, 0, 100}, {{"bIsGateScaled", false}});
    for (json& child : data["children"])
        if (child["name"] == "Label") child["position"] = {4, 2.2, -0.1};
    Load(data);
    EXPECT_NEAR(Part("Label").GetTransform().Position().x, 4.0f, 1e-4f);
}

}  // namespace
}  // namespace herd::test
