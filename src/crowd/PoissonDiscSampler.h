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

    // Points inside [0, w) x [0, h). Empty for a radius <= 0 or a negative side.
    static std::vector<glm::vec2> GeneratePoints(float radius, glm::vec2 sampleRegionSize, int numSamplesBeforeReject,
                                                 int seed, float acceptanceRadius);

private:
    struct Grid;
    static bool IsValid(glm::vec2 candidate, glm::vec2 sampleRegionSize, float cellSize, float radius,
                        const std::vector<glm::vec2>& points, const Grid& grid, float acceptanceRadius);
};

}  // namespace herd
