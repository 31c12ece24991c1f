/*
 * Checks the summary figures of FrameTimes against hand-computed ones, then its JSON form for a
 * run with one outlier that only the mean follows.
 */
#include <gtest/gtest.h>

#include "tools/FrameTimes.h"

namespace herd {
namespace {

TEST(FrameTimesTest, SummarisesTheFramesItWasGiven) {
    struct Case {
        std::vector<double> times;
        double mean, median, p95;
    };
    // No frames at all must give zeros. The times come unsorted: of 5, 1, 9 the middle one is 5,
    // and two times have the mean of both as median, (3 + 1) / 2 = 2.
    const Case cases[] = {
        {{}, 0.0, 0.0, 0.0},
        {{4.0}, 4.0, 4.0, 4.0},
        {{3.0, 1.0}, 2.0, 2.0, 3.0},
        {{5.0, 1.0, 9.0}, 5.0, 5.0, 9.0},
        // One slow frame in twenty moves the mean, not the median; it is the 95th percentile's 20th.
        {std::vector<double>(19, 2.0), 2.0, 2.0, 2.0},
    };
    for (const Case& c : cases) {
        FrameTimes times;
        for (double t : c.times) times.Add(t);
        EXPECT_EQ(times.Count(), c.times.size());
        EXPECT_DOUBLE_EQ(times.MeanMs(), c.mean);
        EXPECT_DOUBLE_EQ(times.MedianMs(), c.median);
        EXPECT_DOUBLE_EQ(times.P95Ms(), c.p95);
    }
    FrameTimes slowOne;
    for (int i = 0; i < 19; ++i) slowOne.Add(2.0);
    slowOne.Add(42.0);
    // (19 * 2 + 42) / 20 = 4.
    EXPECT_DOUBLE_EQ(slowOne.MeanMs(), 4.0);
    EXPECT_DOUBLE_EQ(slowOne.MedianMs(), 2.0);
    EXPECT_DOUBLE_EQ(slowOne.P95Ms(), 2.0);  // rank 19 of 20
    EXPECT_EQ(slowOne.ToJson(), (nlohmann::json{{"frames", 20}, {"meanMs", 4.0}, {"medianMs", 2.0}, {"p95Ms", 2.0}}));
}

}  // namespace
}  // namespace herd
