/*
 * Checks the seeded generator from three sides: repeatable sequences, the ranges of its mappings,
 * and its exact output bits. The last test steps a local model in lockstep with the real
 * generator, so a mapping that used up more or fewer than one draw would put the two out of step.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Random.h"

namespace herd {
namespace {

TEST(Random, SameSeedSameSequenceDifferentSeedDifferent) {
    Random a(42), b(42), c(43);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        std::uint32_t x = a.Next();
        EXPECT_EQ(x, b.Next());
        differences += x != c.Next();
    }
    EXPECT_GT(differences, 95);
}

TEST(Random, MappingsStayInTheirRanges) {
    Random r(7);
    bool sawZero = false, sawTop = false;
    for (int i = 0; i < 20000; ++i) {
        // The integer upper bound is exclusive, while the float mappings may return both of their
        // ends.
        int k = r.Range(5);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 5);
        sawZero |= k == 0;
        sawTop |= k == 4;
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        float f = r.Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
    }
    EXPECT_TRUE(sawZero && sawTop);
    EXPECT_EQ(r.Range(0), 0);
    EXPECT_EQ(r.Range(-3), 0);
}

// The documented algorithm (PCG32 XSH-RR), written out here independently, so
// a change of the generator that would alter every seeded level shows up.
TEST(Random, FollowsTheDocumentedGenerator) {
    std::uint64_t seed = 2024;
    std::uint64_t inc = (54u << 1u) | 1u;  // the fixed stream
    std::uint64_t state = 0;
    auto step = [&] {
        std::uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<std::uint32_t>(old >> 59u);
        // With rot at 0 the plain shift would be 32, which is undefined for a 32-bit value; the
        // mask turns it into 0.
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    };
    step();
    state += seed;
    step();
    Random r(2024);
    for (int i = 0; i < 10; ++i) {
        std::uint32_t expected = step();
        EXPECT_EQ(r.Next(), expected);
    }
    std::uint32_t bits = step();
    // The high half of the product scales the draw to 0..9: bits of 2^31 give 5.
    EXPECT_EQ(r.Range(10), static_cast<int>((static_cast<std::uint64_t>(bits) * 10u) >> 32));
    bits = step();
    // Divides by 2^24 - 1, so 1.0 is reachable.
    EXPECT_EQ(r.Value(), static_cast<float>(bits >> 8) / 16777215.0f);
}

}  // namespace
}  // namespace herd
