#include <gtest/gtest.h>

#include "crowd/PoissonDiscSampler.h"
#include "crowd/RandomDistributor.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

struct Params {
    float radius;
    glm::vec2 region;
    int samples;
    int seed;
    float acceptance;
};

TEST(PoissonDiscSampler, PointsKeepTheirSpacingBoundsAndAcceptanceDisc) {
    const Params cases[] = {
        {1.0f, {10, 10}, 30, 0, 100.0f},   // a full rectangle
        {0.7f, {8, 8}, 30, 12, 3.0f},      // a disc inside it
        {0.5f, {3, 12}, 5, -7, 20.0f},     // long and thin, few samples
    };
    for (const Params& p : cases) {
        auto points = PoissonDiscSampler::GeneratePoints(p.radius, p.region, p.samples, p.seed, p.acceptance);
        ASSERT_GT(points.size(), 10u) << p.seed;
        const glm::vec2 centre = p.region / 2.0f;
        float first = glm::distance(points[0], centre);
        EXPECT_GE(first, p.radius * 0.9999f);
        EXPECT_LE(first, p.radius * 2.0001f);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const glm::vec2 q = points[i];
            EXPECT_TRUE(q.x >= 0 && q.x < p.region.x && q.y >= 0 && q.y < p.region.y) << i;
            EXPECT_LE(glm::distance(q, centre), p.acceptance * 1.0001f);
            for (std::size_t j = 0; j < i; ++j)
                ASSERT_GE(glm::distance(q, points[j]), p.radius * 0.9999f) << i << " and " << j;
        }
    }
}

TEST(PoissonDiscSampler, SameSeedSameListInTheSameOrderAndGrowsFromTheCentre) {
    auto a = PoissonDiscSampler::GeneratePoints(1.0f, {12, 12}, 30, 5, 6.0f);
    auto b = PoissonDiscSampler::GeneratePoints(1.0f, {12, 12}, 30, 5, 6.0f);
    auto c = PoissonDiscSampler::GeneratePoints(1.0f, {12, 12}, 30, 6, 6.0f);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Early points lie around the centre: the first tenth is nearer on average than the last tenth.
    auto meanDistance = [&](std::size_t from, std::size_t to) {
        float sum = 0;
        for (std::size_t i = from; i < to; ++i) sum += glm::distance(a[i], glm::vec2(6, 6));
        return sum / static_cast<float>(to - from);
    };
    std::size_t tenth = a.size() / 10;
    EXPECT_LT(meanDistance(0, tenth), meanDistance(a.size() - tenth, a.size()));
}

TEST(PoissonDiscSampler, DegenerateParametersGiveNoPoints) {
    const Params cases[] = {
        {1.0f, {10, 10}, 30, 0, 0.5f},     // acceptance below the radius
        {1.0f, {10, 10}, 0, 0, 5.0f},      // no samples
        {1.0f, {10, 10}, -3, 0, 5.0f},
        {1.0f, {1, 1}, 30, 0, 1.0f},       // the defaults: every candidate leaves the region
        {1.0f, {0, 10}, 30, 0, 5.0f},      // a zero side
        {0.0f, {10, 10}, 30, 0, 5.0f},     // radius 0 would divide by zero
        {-1.0f, {10, 10}, 30, 0, 5.0f},
        {1.0f, {-4, 10}, 30, 0, 5.0f},     // a negative side
    };
    for (const Params& p : cases)
        EXPECT_TRUE(PoissonDiscSampler::GeneratePoints(p.radius, p.region, p.samples, p.seed, p.acceptance).empty())
            << p.radius << " " << p.region.x << "x" << p.region.y << " " << p.samples << " " << p.acceptance;
}

using RandomDistributorTest = GameTest;

TEST_F(RandomDistributorTest, OffsetsAreCentredOnTheFormationAndRegenerationRefillsTheSameList) {
    TestGame game;
    game.LoadScene({{"name", "D"},
                    {"objects",
                     {{{"name", "Crowd"},
                       {"position", {3, 2, 50}},
                       {"components",
                        {{{"type", "RandomDistributor"}, {"sampleRegion", {6, 4}}, {"radius", 0.8},
                          {"acceptanceRadius", 10}, {"seed", 3}}}}}}}});
    auto& d = *game.CurrentScene().Find("Crowd")->GetComponent<RandomDistributor>();
    auto expected = PoissonDiscSampler::GeneratePoints(0.8f, {6, 4}, 30, 3, 10.0f);
    std::vector<glm::vec3>& list = d.PoissonPoints3D();
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_FLOAT_EQ(list[i].x, expected[i].x - 3.0f);
        EXPECT_FLOAT_EQ(list[i].z, expected[i].y - 2.0f);
        EXPECT_FLOAT_EQ(list[i].y, 1.0f) << "half the distributor's world height";
    }
    const std::vector<glm::vec3>* before = &list;
    d.GenerateRandomPoints();
    EXPECT_EQ(&d.PoissonPoints3D(), before);
    EXPECT_EQ(d.PoissonPoints3D().size(), expected.size());
}

}  // namespace
}  // namespace herd::test
