/*
 * Covers the short pop and colour flash of the crowd's count label. Each case loads a crowd of
 * six, notes the label's resting look, adds or removes one person, then samples the label during
 * the effect and again after it. The pop's curve is also tested alone, as a plain function of
 * time.
 */
#include <gtest/gtest.h>

#include "crowd/CrowdFixture.h"
#include "platform/render/TextLabel.h"
#include "presentation/CountFeedback.h"

namespace herd::test {
namespace {

class CountFeedbackTest : public GameTest {
protected:
    // Looked up on each call, because every case loads a new scene with its own label.
    TextLabel& Count() { return *game.CurrentScene().Find("Crowd/Info/LabelHolder/Count")->GetComponent<TextLabel>(); }
    TestGame game;
};

// A gain pops the count and flashes it green, a loss red; both settle back.
TEST_F(CountFeedbackTest, TheCountPopsAndFlashesOnEveryChange) {
    struct Case {
        const char* what;
        bool gain;
    };
    for (const Case& c : {Case{"gain", true}, Case{"loss", false}}) {
        SCOPED_TRACE(c.what);
        game.LoadScene(CrowdLevel({{"CrowdController", {{"initialCrowdSize", 6}, {"debugOrigin", "FollowPoint"}}}}));
        game.Frames(5);
        CrowdController& crowd = CrowdIn(game.CurrentScene());
        // The resting look must be read before the crowd changes, since both later checks compare
        // with it.
        const float size = Count().size;
        const Color color = Count().GetColor();
        if (c.gain) {
            SceneObject* person = PoolManager::Instance->GetObjectFormPool(EPoolObjectTypes::Person);
            ASSERT_NE(person, nullptr);
            crowd.AddToCrowd(*person, false);
        } else {
            crowd.RemoveFromCrowd(*crowd.PersonList().front().Get());
        }
        game.Frames(8);
        EXPECT_GT(Count().size, size * 1.15f) << "popped";
        const Color now = Count().GetColor();
        if (c.gain) {
            EXPECT_GT(now.g, now.r + 0.2f) << "green";
        } else {
            EXPECT_GT(now.r, now.g + 0.2f) << "red";
        }
        game.Frames(30);
        EXPECT_FLOAT_EQ(Count().size, size) << "settled";
        EXPECT_EQ(Count().GetColor(), color);
    }
}

// Arguments are elapsed time, duration and top factor: with 0.3 and 1.4 the peak falls at 0.15. A
// zero duration must give a neutral 1.
TEST(PopFactor, RisesToItsTopMidwayAndEndsWhereItBegan) {
    EXPECT_FLOAT_EQ(PopFactor(0.0f, 0.3f, 1.4f), 1.0f);
    EXPECT_NEAR(PopFactor(0.15f, 0.3f, 1.4f), 1.4f, 1e-5f);
    EXPECT_FLOAT_EQ(PopFactor(0.3f, 0.3f, 1.4f), 1.0f);
    EXPECT_FLOAT_EQ(PopFactor(0.1f, 0.0f, 1.4f), 1.0f) << "no duration, no pop";
}

}  // namespace
}  // namespace herd::test
