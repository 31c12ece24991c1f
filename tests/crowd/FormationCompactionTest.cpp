/*
 * Compares the crowd's sorting and compaction of formation slots with plain, slow versions written
 * out here. Formations are built from a seed, either on a grid full of equal distances or from the
 * Poisson disc sampler, and some occupied slots are then freed at random. The slow and the fast
 * version start from equal copies and must agree exactly on positions and on the order of the free
 * list. Two further tests check the outcome itself: no free slot nearer than an occupied one, and
 * no exchange on a tie.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "crowd/FormationCompaction.h"
#include "crowd/PoissonDiscSampler.h"
#include "platform/runtime/Random.h"

namespace herd {
namespace {

// The stable sort by distance written out plainly, as the crowd's rules state it.
void LiteralSort(std::vector<int>& slots, const std::vector<glm::vec3>& positions, const glm::vec3& origin) {
    // The strict comparison makes equal distances count as equivalent, so such slots keep the
    // order they came in.
    std::stable_sort(slots.begin(), slots.end(), [&](int a, int b) {
        return glm::distance(positions[static_cast<std::size_t>(a)], origin) <
               glm::distance(positions[static_cast<std::size_t>(b)], origin);
    });
}

// The compaction written out step by step as the crowd's rules state it: the
// whole free list is stably re-sorted after every exchange.
void LiteralShiftPositions(const std::vector<int>& filled, std::vector<int>& empty, std::vector<glm::vec3>& positions,
                           const glm::vec3& origin) {
    // Reading front() of an empty vector is undefined, so this has to come before the loop.
    if (empty.empty()) return;
    auto distanceOf = [&](int slot) { return glm::distance(positions[static_cast<std::size_t>(slot)], origin); };
    for (std::size_t i = 0; i < filled.size(); ++i) {
        float dF = distanceOf(filled[i]);
        float dE = distanceOf(empty.front());
        if (dE < dF) {
            // The positions change places, not the slot numbers, so both lists keep their members.
            // If a filled slot is 5 away and the first free one 2 away, the filled slot ends up at
            // 2 and the free one at 5.
            std::swap(positions[static_cast<std::size_t>(filled[i])], positions[static_cast<std::size_t>(empty.front())]);
            // The free slot at the front has just moved outward, so the list is sorted again to
            // bring the nearest one to the front for the next filled slot.
            LiteralSort(empty, positions, origin);
        }
    }
}

// Both lists hold indices into the positions, and each slot is in exactly one of them.
struct Formation {
    std::vector<glm::vec3> positions;
    std::vector<int> filled;
    std::vector<int> empty;
};

// A formation from the sampler with `occupied` slots filled from the centre,
// then `removed` random occupied slots freed and both lists sorted, as the crowd
// does before it compacts.
Formation MakeFormation(int seed, int occupied, int removed, const glm::vec3& origin, bool grid) {
    Formation f;
    if (grid) {  // many exactly equal distances
        // 13 by 13 points make 169 slots. From the origin, (5, 0) and (3, 4) are both exactly 5
        // away, which puts the handling of ties to the test.
        for (int x = -6; x <= 6; ++x)
            for (int z = -6; z <= 6; ++z) f.positions.emplace_back(x, 0, z);
    } else {
        for (glm::vec2 p : PoissonDiscSampler::GeneratePoints(0.7f, {16, 16}, 30, seed, 8.0f))
            f.positions.emplace_back(p.x - 8, 0, p.y - 8);
    }
    int n = static_cast<int>(f.positions.size());
    // Leaves at least one slot free. Seed 36 in the test of random formations asks for 20 + 36 * 5
    // = 200 on the grid of 169 and gets 168.
    occupied = std::min(occupied, n - 1);
    for (int i = 0; i < n; ++i) (i < occupied ? f.filled : f.empty).push_back(i);
    formation::SortByDistance(f.filled, f.positions, origin);
    formation::SortByDistance(f.empty, f.positions, origin);
    Random random(seed);
    for (int r = 0; r < removed && !f.filled.empty(); ++r) {
        int k = random.Range(static_cast<int>(f.filled.size()));
        // The slot number must be copied to the free list before the erase, which shifts later
        // entries down into its place.
        f.empty.push_back(f.filled[static_cast<std::size_t>(k)]);
        f.filled.erase(f.filled.begin() + k);
    }
    // Freed slots were appended to the end of the free list, so its order by distance has to be
    // restored.
    formation::SortByDistance(f.filled, f.positions, origin);
    formation::SortByDistance(f.empty, f.positions, origin);
    return f;
}

TEST(FormationCompaction, SortingMatchesAPlainStableSort) {
    for (int seed = 0; seed < 20; ++seed) {
        Formation f = MakeFormation(seed, 50, 5, {0.3f, 0, -0.2f}, seed % 3 == 0);
        Random random(seed);
        std::vector<int> all(f.positions.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
        // Exchanging each index from the last down to 1 with a random one at or below it is a full
        // shuffle. Odd seeds do this at multiples of 17 alone, leaving long sorted runs.
        for (std::size_t i = all.size() - 1; i > 0; --i)  // shuffled, or nearly sorted for odd seeds
            if (seed % 2 == 0 || i % 17 == 0) std::swap(all[i], all[static_cast<std::size_t>(random.Range(static_cast<int>(i + 1)))]);
        std::vector<int> expected = all;
        LiteralSort(expected, f.positions, {0.3f, 0, -0.2f});
        formation::SortByDistance(all, f.positions, {0.3f, 0, -0.2f});
        EXPECT_EQ(all, expected) << seed;
    }
}

TEST(FormationCompaction, MatchesTheStepByStepAlgorithmOnRandomFormations) {
    int compared = 0;
    for (int seed = 0; seed < 40; ++seed) {
        Random random(seed * 7 + 1);
        const bool grid = seed % 4 == 0;
        // The grid keeps its origin at zero because a random one would break up the equal
        // distances.
        const glm::vec3 origin = grid ? glm::vec3(0, 0, 0) : glm::vec3(random.Range(-3.0f, 3.0f), 0, random.Range(-3.0f, 3.0f));
        Formation literal = MakeFormation(seed, 20 + seed * 5, 1 + seed % 9, origin, grid);
        Formation fast = literal;
        LiteralShiftPositions(literal.filled, literal.empty, literal.positions, origin);
        formation::ShiftPositions(fast.filled, fast.empty, fast.positions, origin);
        ASSERT_EQ(fast.positions.size(), literal.positions.size());
        for (std::size_t s = 0; s < literal.positions.size(); ++s)
            ASSERT_EQ(fast.positions[s], literal.positions[s]) << "seed " << seed << " slot " << s;
        EXPECT_EQ(fast.empty, literal.empty) << "seed " << seed;
        ++compared;
    }
    EXPECT_EQ(compared, 40);
}

TEST(FormationCompaction, MatchesTheStepByStepAlgorithmAlsoWhenTheFreeListWasNotSorted) {
    for (int seed = 0; seed < 10; ++seed) {
        const glm::vec3 origin(0, 0, 0);
        Formation literal = MakeFormation(seed, 40, 6, origin, seed % 2 == 0);
        // The front is now the farthest free slot, and it stays the one compared until the first
        // exchange sorts the list. The fast version must not assume a sorted list on entry.
        std::reverse(literal.empty.begin(), literal.empty.end());
        Formation fast = literal;
        LiteralShiftPositions(literal.filled, literal.empty, literal.positions, origin);
        formation::ShiftPositions(fast.filled, fast.empty, fast.positions, origin);
        EXPECT_EQ(fast.positions, literal.positions) << seed;
        EXPECT_EQ(fast.empty, literal.empty) << seed;
    }
}

TEST(FormationCompaction, NoFreeSlotIsLeftNearerThanAnOccupiedOne) {
    const glm::vec3 origin(0.5f, 0, -1.0f);
    for (int seed = 1; seed < 10; ++seed) {
        Formation f = MakeFormation(seed, 60, 12, origin, false);
        formation::ShiftPositions(f.filled, f.empty, f.positions, origin);
        float farthestOccupied = 0, nearestFree = 1e9f;
        for (int s : f.filled) farthestOccupied = std::max(farthestOccupied, glm::distance(f.positions[s], origin));
        for (int s : f.empty) nearestFree = std::min(nearestFree, glm::distance(f.positions[s], origin));
        // Equality is allowed because slots at the same distance are not exchanged.
        EXPECT_LE(farthestOccupied, nearestFree) << seed;
    }
}

TEST(FormationCompaction, EqualDistancesAreNotExchangedAndAnEmptyFreeListDoesNothing) {
    std::vector<glm::vec3> positions{{1, 0, 0}, {-1, 0, 0}, {0, 0, 2}};
    // Slot 0 is filled and slot 1 free, both at distance 1 from the origin, so the free one is not
    // strictly nearer.
    std::vector<int> filled{0}, empty{1};
    auto before = positions;
    formation::ShiftPositions(filled, empty, positions, {0, 0, 0});
    EXPECT_EQ(positions, before);
    std::vector<int> none;
    formation::ShiftPositions({0, 1, 2}, none, positions, {0, 0, 0});
    EXPECT_EQ(positions, before);
}

}  // namespace
}  // namespace herd
