#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace herd {

// Poisson disc sampling on a background grid, grown outward from the centre of a
// rectangle: points no closer than `radius` to each other and no farther than
// `acceptanceRadius` from the centre, in the order they were accepted.
class PoissonDiscSampler {
public:
    PoissonDiscSampler() = delete;

    // The background grid holds at most this many cells: past it only the middle of the
    // region (the part around the centre the grid can hold) is sampled.
    static constexpr long long kMaxGridCells = 1 << 22;
    // And one run tries at most this many candidates and keeps at most this many points
    // (far beyond any crowd); it returns the points it has then.
    static constexpr long long kMaxCandidates = 1 << 22;
    static constexpr std::size_t kMaxPoints = 1 << 15;
    // More tries per point than this count as this many: past it a point almost never lands.
    static constexpr int kMaxTriesPerPoint = 1000;

    // Points inside [0, w) x [0, h). Empty for a radius <= 0, a negative side or a
    // non-finite size.
    static std::vector<glm::vec2> GeneratePoints(float radius, glm::vec2 sampleRegionSize, int numSamplesBeforeReject,
                                                 int seed, float acceptanceRadius);
    // No run with these values gives more points than this (a packing bound, kept a
    // little wide for rounding), so a caller that only needs to know the count stays
    // under some limit need not sample. Infinite when there is no bound.
    static double MostPoints(float radius, glm::vec2 sampleRegionSize, float acceptanceRadius);
    // The cells a grid for these values would need, before the bound (0 when no points are sampled).
    static long long GridCells(float radius, glm::vec2 sampleRegionSize, float acceptanceRadius);

};

}  // namespace herd
