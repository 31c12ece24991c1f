/*
 * Checks how animation curves and colour gradients are read from JSON and evaluated. The tests run
 * the same field parser through Parse and treat an empty string as success, so a failed read shows
 * its message in the test output. Good values are then evaluated between the keys and beyond both
 * ends, and bad ones must name the key at fault.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/render/AnimationCurve.h"
#include "platform/render/Gradient.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

// Runs the parser that CustomField supplies for T and returns its error text, empty when the value
// was read into out. The project lives for just this call, so it serves the parsing and nothing
// later.
template <class T>
std::string Parse(const json& value, T& out) {
    Project project;
    return CustomField<T>::Parser()(&out, value, FieldContext{project});
}

TEST(AnimationCurve, EvaluatesKeysLinearlyWithoutTangentsAndHoldsTheEnds) {
    AnimationCurve curve;
    ASSERT_EQ(Parse(json::parse("[[0, 0], [1, 2], [3, 0]]"), curve), "");
    struct Case {
        float t, expected;
    };
    // Time 0.5 is halfway from 0 up to 2 and gives 1; time 2 is halfway from 2 down to 0 and gives
    // 1 as well. Times -1 and 9 lie outside the keys and take the nearest end value.
    for (Case c : {Case{-1, 0}, Case{0, 0}, Case{0.5f, 1}, Case{1, 2}, Case{2, 1}, Case{3, 0}, Case{9, 0}})
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << "t = " << c.t;
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
}

TEST(AnimationCurve, TangentsShapeTheSegment) {
    AnimationCurve easeIn;
    ASSERT_EQ(Parse(json::parse(R"([{"time": 0, "value": 0, "outTangent": 0},
                                   {"time": 1, "value": 1, "inTangent": 0}])"),
                    easeIn),
              "");
    EXPECT_NEAR(easeIn.Evaluate(0.5f), 0.5f, 1e-5f) << "symmetric smooth step";
    // With both tangents flat the cubic is 3t² - 2t³. At 0.25 that is 0.1875 - 0.03125 = 0.15625,
    // well under the straight line.
    EXPECT_NEAR(easeIn.Evaluate(0.25f), 0.15625f, 1e-5f);
    EXPECT_LT(easeIn.Evaluate(0.1f), 0.1f);
    AnimationCurve steep;
    // Mixes the object form and the pair form of a key in one list. The start slope of 3 lifts the
    // curve above the line.
    ASSERT_EQ(Parse(json::parse(R"([{"time": 0, "value": 0, "outTangent": 3}, [1, 1]])"), steep), "");
    EXPECT_GT(steep.Evaluate(0.1f), 0.1f);
}

TEST(Gradient, BlendsColourKeysAndHoldsTheEnds) {
    Gradient g;
    ASSERT_EQ(Parse(json::parse(R"([{"time": 0, "color": [1, 0, 0, 1]}, {"time": 1, "color": [0, 0, 1, 0]}])"), g),
              "");
    EXPECT_EQ(g.Evaluate(-1), (Color{1, 0, 0, 1}));
    EXPECT_EQ(g.Evaluate(2), (Color{0, 0, 1, 0}));
    // A quarter of the way red has dropped to 0.75 and blue risen to 0.25. Alpha blends like the
    // colours, from 1 towards 0.
    Color mid = g.Evaluate(0.25f);
    EXPECT_NEAR(mid.r, 0.75f, 1e-6f);
    EXPECT_NEAR(mid.b, 0.25f, 1e-6f);
    EXPECT_NEAR(mid.a, 0.75f, 1e-6f);
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color{});
}

TEST(CurveAndGradient, BadValuesSayWhatIsWrong) {
    struct Case {
        const char* value;
        const char* expected;
    };
    // Equal times are refused too, so times have to rise strictly from key to key.
    const Case curves[] = {
        {R"(3)", "expected a list of keys"},
        {R"([[0, 1], [0, 2]])", "key 1: times must increase"},
        {R"([[0]])", "key 0: expected [time, value]"},
        {R"([{"time": 0}])", "key 0: a key needs \"time\" and \"value\""},
        {R"([{"time": 0, "value": 1, "slope": 2}])", "key 0: slope: unknown key"},
        {R"([{"time": 0, "value": "a"}])", "key 0: value: expected a number"},
    };
    for (const Case& c : curves) {
        AnimationCurve curve;
        // Looks for the text anywhere in the message, so wording around it may change freely.
        EXPECT_NE(Parse(json::parse(c.value), curve).find(c.expected), std::string::npos) << c.value;
    }
    const Case gradients[] = {
        {R"({"time": 0})", "expected a list of colour keys"},
        {R"([{"time": 0, "color": [1, 0]}])", "key 0: color: expected [r, g, b, a]"},
        {R"([{"time": 1, "color": [1, 0, 0]}, {"time": 0.5, "color": [1, 0, 0]}])", "key 1: times must increase"},
        {R"([{"color": [1, 0, 0]}])", "key 0: expected {\"time\": t"},
    };
    for (const Case& c : gradients) {
        Gradient g;
        EXPECT_NE(Parse(json::parse(c.value), g).find(c.expected), std::string::npos) << c.value;
    }
}

}  // namespace
}  // namespace herd::test
