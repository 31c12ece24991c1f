#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "crowd/PoissonDiscSampler.h"
#include "crowd/RandomDistributor.h"
#include "platform/runtime/Random.h"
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

// The sampler in its plainest form: the same draws, each candidate compared with every
// point taken so far. The grid must only make this cheaper, never change a point.
std::vector<glm::vec2> PlainPoints(const Params& p) {
    std::vector<glm::vec2> points;
    if (!(p.radius > 0.0f) || !(p.region.x >= 0.0f) || !(p.region.y >= 0.0f)) return points;
    if (!std::isfinite(p.radius) || !std::isfinite(p.region.x) || !std::isfinite(p.region.y)) return points;
    const glm::dvec2 centre = glm::dvec2(p.region) / 2.0;
    const double reach = std::isnan(p.acceptance) ? INFINITY : std::max(static_cast<double>(p.acceptance), 0.0);
    const glm::dvec2 low = glm::max(glm::dvec2(0.0), centre - reach);
    const glm::dvec2 size = glm::min(glm::dvec2(p.region), centre + reach) - low;
    auto fits = [&](glm::vec2 c) {
        if (!(c.x >= 0.0f && c.x < p.region.x && c.y >= 0.0f && c.y < p.region.y)) return false;
        if (glm::distance(c, p.region / 2.0f) > p.acceptance) return false;
        const glm::dvec2 local = glm::dvec2(c) - low;
        if (!(local.x >= 0.0 && local.y >= 0.0 && local.x < size.x && local.y < size.y)) return false;
        for (const glm::vec2& q : points) {
            const glm::vec2 d = c - q;
            if (p.radius * p.radius < std::numeric_limits<float>::min()
                    ? glm::dot(glm::dvec2(d), glm::dvec2(d)) < static_cast<double>(p.radius) * p.radius
                    : glm::dot(d, d) < p.radius * p.radius)
                return false;
        }
        return true;
    };
    Random random(p.seed);
    long long budget = PoissonDiscSampler::kMaxCandidates;
    const int tries = std::min(p.samples, PoissonDiscSampler::kMaxTriesPerPoint);
    std::vector<glm::vec2> active{p.region / 2.0f};
    while (!active.empty() && budget > 0 && points.size() < PoissonDiscSampler::kMaxPoints) {
        const int index = random.Range(static_cast<int>(active.size()));
        const glm::vec2 from = active[static_cast<std::size_t>(index)];
        bool accepted = false;
        for (int i = 0; i < tries && budget > 0; ++i, --budget) {
            const float angle = random.Value() * 3.1415927f * 2.0f;
            const float distance = random.Range(p.radius, 2.0f * p.radius);
            const glm::vec2 c = from + glm::vec2(std::sin(angle) * distance, std::cos(angle) * distance);
            if (!fits(c)) continue;
            points.push_back(c);
            active.push_back(c);
            accepted = true;
            break;
        }
        if (!accepted) active.erase(active.begin() + index);
    }
    return points;
}

TEST(PoissonDiscSampler, TakesExactlyThePointsOfThePlainForm) {
    const float inf = std::numeric_limits<float>::infinity();
    const Params cases[] = {
        {0.6f, {34, 34}, 30, 1, 17.0f},   // the thousand-person sample
        {0.7f, {8, 8}, 30, 1, 4.5f},      // the levels' crowd
        {0.7f, {8, 8}, 30, 1, 3.5f},      // the template's
        {1.0f, {10, 10}, 30, 0, 100.0f},  // the full rectangle, points against its edges
        {0.5f, {3, 12}, 5, -7, 20.0f},    // long and thin, few tries
        {0.05f, {2, 2}, 30, 9, 1.0f},     // a fine radius: many cells
        {1.3f, {40, 6}, 1000, 4, inf},    // many tries, no disc
        {0.9f, {9, 9}, 30, 2, std::nanf("")},
        {2.0f, {1, 1}, 30, 3, 5.0f},      // a region smaller than one cell
        {1e-20f, {1e-19f, 1e-19f}, 30, 5, 1.0f},  // a radius whose square vanishes
    };
    for (const Params& p : cases) {
        const std::vector<glm::vec2> plain = PlainPoints(p);
        const std::vector<glm::vec2> points =
            PoissonDiscSampler::GeneratePoints(p.radius, p.region, p.samples, p.seed, p.acceptance);
        EXPECT_EQ(points, plain) << p.radius << " over " << p.region.x << "x" << p.region.y << ", seed " << p.seed
                                 << ": " << points.size() << " against " << plain.size();
    }
}

// The bound lets the scene check skip sampling: it must hold for the densest fills
// (many tries, no disc or a disc inside the region), yet spare the shipped formations.
TEST(PoissonDiscSampler, NoRunGivesMorePointsThanMostPoints) {
    const float inf = std::numeric_limits<float>::infinity();
    const Params cases[] = {
        {0.6f, {34, 34}, 30, 1, 17.0f},   {0.6f, {34, 34}, 1000, 2, 17.0f}, {1.0f, {10, 10}, 1000, 0, inf},
        {0.5f, {3, 12}, 1000, -7, 20.0f}, {0.05f, {2, 2}, 1000, 9, 0.6f},   {1.3f, {40, 1}, 1000, 4, inf},
        {2.0f, {1, 1}, 30, 3, 5.0f},      {0.7f, {8, 8}, 1000, 1, 3.5f},    {0.3f, {500, 0.2f}, 1000, 6, 100.0f},
    };
    for (const Params& p : cases) {
        const std::size_t n = PoissonDiscSampler::GeneratePoints(p.radius, p.region, p.samples, p.seed, p.acceptance).size();
        EXPECT_LE(static_cast<double>(n), PoissonDiscSampler::MostPoints(p.radius, p.region, p.acceptance))
            << p.radius << " over " << p.region.x << "x" << p.region.y << ", " << p.samples << " tries";
    }
    EXPECT_LT(PoissonDiscSampler::MostPoints(0.6f, {34, 34}, 17.0f), 4096.0);
    EXPECT_LT(PoissonDiscSampler::MostPoints(0.7f, {8, 8}, 4.5f), 400.0);
    EXPECT_EQ(PoissonDiscSampler::MostPoints(0.0f, {8, 8}, 4.5f), 0.0);
    EXPECT_EQ(PoissonDiscSampler::MostPoints(1e-9f, {1000, 1000}, 500.0f), inf) << "rounding swallows the spacing";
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

TEST(PoissonDiscSampler, ExtremeValuesReturnABoundedSpacedSetInsteadOfThrowingOrRunningOn) {
    const float inf = std::numeric_limits<float>::infinity();
    const Params cases[] = {
        {1e-30f, {10, 10}, 30, 0, 5.0f},        // a grid of 1e62 cells
        {1e-4f, {10, 10}, 30, 0, 5.0f},         // 5e9 cells: only the middle is sampled
        {1.0f, {3e38f, 3e38f}, 30, 0, 3e38f},   // a region near the float limit
        {0.5f, {3e38f, 3e38f}, 30, 0, 4.0f},    // ... cut to the acceptance disc
        {1.0f, {12, 12}, 2147483647, 0, 6.0f},  // tries per point without end
        {1.0f, {12, 12}, 30, 0, inf},
        {1.0f, {12, 12}, 30, 0, std::nanf("")},
        {inf, {12, 12}, 30, 0, 6.0f},           // no finite spacing: nothing to sample
        {1.0f, {inf, 12}, 30, 0, 6.0f},
    };
    for (const Params& p : cases) {
        auto points = PoissonDiscSampler::GeneratePoints(p.radius, p.region, p.samples, p.seed, p.acceptance);
        EXPECT_LE(points.size(), PoissonDiscSampler::kMaxPoints);
        // The first few hundred keep the spacing and lie inside the region.
        const std::size_t checked = std::min<std::size_t>(points.size(), 300);
        for (std::size_t i = 0; i < checked; ++i) {
            EXPECT_TRUE(points[i].x >= 0 && points[i].x < p.region.x && points[i].y >= 0 && points[i].y < p.region.y);
            for (std::size_t j = 0; j < i; ++j)
                ASSERT_GE(glm::distance(points[i], points[j]), p.radius * 0.9999f) << p.radius << ": " << i << ", " << j;
        }
    }
    // A finite region and radius sample something however wide the disc; an endless
    // number of tries per point fills the region like a generous finite one.
    EXPECT_GT(PoissonDiscSampler::GeneratePoints(1.0f, {12, 12}, 30, 0, inf).size(), 20u);
    EXPECT_GE(PoissonDiscSampler::GeneratePoints(1.0f, {12, 12}, 2147483647, 0, 6.0f).size(),
              PoissonDiscSampler::GeneratePoints(1.0f, {12, 12}, 30, 0, 6.0f).size());
    EXPECT_GT(PoissonDiscSampler::GeneratePoints(1e-4f, {10, 10}, 30, 0, 5.0f).size(), 1000u);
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
