#include "crowd/PoissonDiscSampler.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Random.h"

namespace herd {

namespace {
constexpr float kSqrt2 = 1.4142135f;
constexpr float kPi = 3.1415927f;
}  // namespace

// Cell (x, y) holds 0 when empty, else the 1-based index of the point in it.
struct PoissonDiscSampler::Grid {
    int columns = 0;
    int rows = 0;
    std::vector<int> cells;

    int& At(int x, int y) { return cells[static_cast<std::size_t>(y) * columns + x]; }
    int At(int x, int y) const { return cells[static_cast<std::size_t>(y) * columns + x]; }
};

std::vector<glm::vec2> PoissonDiscSampler::GeneratePoints(float radius, glm::vec2 sampleRegionSize,
                                                          int numSamplesBeforeReject, int seed,
                                                          float acceptanceRadius) {
    std::vector<glm::vec2> points;
    // The cell size divides by the radius and the grid is sized from the sides.
    if (!(radius > 0.0f) || !(sampleRegionSize.x >= 0.0f) || !(sampleRegionSize.y >= 0.0f)) return points;

    Random random(seed);
    const float cellSize = radius / kSqrt2;
    Grid grid;
    grid.columns = static_cast<int>(std::ceil(sampleRegionSize.x / cellSize));
    grid.rows = static_cast<int>(std::ceil(sampleRegionSize.y / cellSize));
    grid.cells.assign(static_cast<std::size_t>(grid.columns) * grid.rows, 0);

    std::vector<glm::vec2> active{sampleRegionSize / 2.0f};
    while (!active.empty()) {
        const int index = random.Range(static_cast<int>(active.size()));
        const glm::vec2 spawnCentre = active[static_cast<std::size_t>(index)];
        bool accepted = false;
        for (int i = 0; i < numSamplesBeforeReject; ++i) {
            const float angle = random.Value() * kPi * 2.0f;
            const float distance = random.Range(radius, 2.0f * radius);
            const glm::vec2 candidate =
                spawnCentre + glm::vec2(std::sin(angle) * distance, std::cos(angle) * distance);
            if (!IsValid(candidate, sampleRegionSize, cellSize, radius, points, grid, acceptanceRadius)) continue;
            points.push_back(candidate);
            active.push_back(candidate);
            grid.At(static_cast<int>(candidate.x / cellSize), static_cast<int>(candidate.y / cellSize)) =
                static_cast<int>(points.size());
            accepted = true;
            break;
        }
        if (!accepted) active.erase(active.begin() + index);
    }
    return points;
}

bool PoissonDiscSampler::IsValid(glm::vec2 candidate, glm::vec2 sampleRegionSize, float cellSize, float radius,
                                 const std::vector<glm::vec2>& points, const Grid& grid, float acceptanceRadius) {
    if (!(candidate.x >= 0.0f && candidate.x < sampleRegionSize.x && candidate.y >= 0.0f &&
          candidate.y < sampleRegionSize.y))
        return false;
    if (glm::distance(candidate, sampleRegionSize / 2.0f) > acceptanceRadius) return false;
    const int cellX = static_cast<int>(candidate.x / cellSize);
    const int cellY = static_cast<int>(candidate.y / cellSize);
    const int fromX = std::max(0, cellX - 2), toX = std::min(cellX + 2, grid.columns - 1);
    const int fromY = std::max(0, cellY - 2), toY = std::min(cellY + 2, grid.rows - 1);
    for (int x = fromX; x <= toX; ++x) {
        for (int y = fromY; y <= toY; ++y) {
            const int entry = grid.At(x, y);
            if (entry == 0) continue;
            const glm::vec2 d = candidate - points[static_cast<std::size_t>(entry - 1)];
            if (glm::dot(d, d) < radius * radius) return false;
        }
    }
    return true;
}

}  // namespace herd
