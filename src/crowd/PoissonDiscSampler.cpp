#include "crowd/PoissonDiscSampler.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>

#include "platform/runtime/Random.h"

namespace herd {

namespace {
constexpr float kSqrt2 = 1.4142135f;
constexpr float kPi = 3.1415927f;

// The 5 x 5 cells around a candidate's (a cell is radius / sqrt 2 wide, so no closer
// point lies farther out), by distance from it.
struct CellOffset {
    int x, y;
};
constexpr CellOffset kNeighbourCells[] = {
    {0, 0},   {1, 0},   {-1, 0}, {0, 1},  {0, -1}, {1, 1},   {1, -1}, {-1, 1}, {-1, -1},
    {2, 0},   {-2, 0},  {0, 2},  {0, -2}, {2, 1},  {2, -1},  {-2, 1}, {-2, -1}, {1, 2},
    {1, -2},  {-1, 2},  {-1, -2}, {2, 2}, {2, -2}, {-2, 2},  {-2, -2},
};

// The part of the region a point can lie in: the rectangle, cut to the square around
// the acceptance disc, and then, centred, to what the grid bound can hold.
struct Window {
    glm::dvec2 origin{0.0};
    glm::dvec2 size{0.0};
    long long columns = 0;
    long long rows = 0;
};

// How far from the centre a point may lie: no bound from a NaN, which the distance test never refuses.
double Reach(float acceptanceRadius) {
    if (std::isnan(acceptanceRadius)) return INFINITY;
    return std::max(static_cast<double>(acceptanceRadius), 0.0);
}

Window SampledWindow(double cellSize, glm::dvec2 region, float acceptanceRadius) {
    const glm::dvec2 centre = region / 2.0;
    const double reach = Reach(acceptanceRadius);
    Window w;
    w.origin = glm::max(glm::dvec2(0.0), centre - reach);
    w.size = glm::min(region, centre + reach) - w.origin;
    const double columns = std::ceil(w.size.x / cellSize), rows = std::ceil(w.size.y / cellSize);
    const double cells = columns * rows;
    const double limit = static_cast<double>(PoissonDiscSampler::kMaxGridCells);
    if (!(cells <= limit)) {
        // Keep the middle of the formation, where points are taken first.
        const double keep = std::sqrt(limit / std::max(cells, 1.0));
        const glm::dvec2 kept = glm::min(w.size, glm::max(glm::dvec2(cellSize), w.size * keep));
        w.origin += (w.size - kept) / 2.0;
        w.size = kept;
    }
    w.columns = std::max(1LL, static_cast<long long>(std::min(std::ceil(w.size.x / cellSize), limit)));
    w.rows = std::max(1LL, static_cast<long long>(std::min(std::ceil(w.size.y / cellSize), limit / w.columns)));
    return w;
}

// Cell (x, y) holds the point in it, or a point at infinity when empty, so an empty
// cell is read like any other and refuses nothing; holding the point itself rather
// than its index saves a dependent read per neighbour.
struct Grid {
    Window window;
    float cellSize = 1.0f;
    int columns = 0;
    int rows = 0;
    std::vector<glm::vec2> cells;
    // Whether the window is the whole rectangle, which a candidate is already inside.
    bool wholeRegion = false;
    // kNeighbourCells as steps through `cells`, in the same order.
    int steps[std::size(kNeighbourCells)] = {};

    glm::vec2& At(int x, int y) { return cells[static_cast<std::size_t>(y) * columns + x]; }
    glm::vec2 At(int x, int y) const { return cells[static_cast<std::size_t>(y) * columns + x]; }
    bool Holds(glm::vec2 p) const {
        const glm::dvec2 local = glm::dvec2(p) - window.origin;
        return local.x >= 0.0 && local.y >= 0.0 && local.x < window.size.x && local.y < window.size.y;
    }
    // Only for points the grid holds.
    int Column(glm::vec2 p) const { return std::min(columns - 1, static_cast<int>((p.x - window.origin.x) / cellSize)); }
    int Row(glm::vec2 p) const { return std::min(rows - 1, static_cast<int>((p.y - window.origin.y) / cellSize)); }
    // Whether all 5 x 5 cells around (x, y) lie in the grid.
    bool Inside(int x, int y) const { return x >= 2 && y >= 2 && x + 2 < columns && y + 2 < rows; }
};
}  // namespace

long long PoissonDiscSampler::GridCells(float radius, glm::vec2 sampleRegionSize, float acceptanceRadius) {
    if (!(radius > 0.0f) || !(sampleRegionSize.x >= 0.0f) || !(sampleRegionSize.y >= 0.0f)) return 0;
    const double cellSize = static_cast<double>(radius / kSqrt2);
    const glm::dvec2 region(sampleRegionSize);
    const glm::dvec2 centre = region / 2.0;
    const double reach = Reach(acceptanceRadius);
    const glm::dvec2 size = glm::min(region, centre + reach) - glm::max(glm::dvec2(0.0), centre - reach);
    const double cells = std::ceil(size.x / cellSize) * std::ceil(size.y / cellSize);
    return cells < 9e18 ? static_cast<long long>(cells) : static_cast<long long>(9e18);
}

// Points at least r apart have disjoint discs of radius r / 2, all inside the sampled
// part grown by r / 2: the rectangle, and the acceptance disc.
double PoissonDiscSampler::MostPoints(float radius, glm::vec2 sampleRegionSize, float acceptanceRadius) {
    if (!(radius > 0.0f) || !(sampleRegionSize.x >= 0.0f) || !(sampleRegionSize.y >= 0.0f)) return 0.0;
    if (!std::isfinite(radius) || !std::isfinite(sampleRegionSize.x) || !std::isfinite(sampleRegionSize.y))
        return 0.0;
    // Accepted points may lie a few float steps of their coordinates closer than the radius.
    const double slack = 1e-5 * (std::max(sampleRegionSize.x, sampleRegionSize.y) + radius);
    const double spacing = static_cast<double>(radius) - slack;
    if (!(spacing > 0.0)) return INFINITY;
    const glm::dvec2 region(sampleRegionSize);
    const double reach = Reach(acceptanceRadius);
    const glm::dvec2 size = glm::min(region, region / 2.0 + reach) - glm::max(glm::dvec2(0.0), region / 2.0 - reach);
    const double rectangle = (size.x + spacing) * (size.y + spacing);
    const double disc = std::numbers::pi * (reach + slack + spacing / 2.0) * (reach + slack + spacing / 2.0);
    return std::min(rectangle, disc) / (std::numbers::pi * spacing * spacing / 4.0);
}

namespace {
// Local to this file, so that it is inlined into its one caller: it runs for every candidate.
bool IsValid(glm::vec2 candidate, glm::vec2 sampleRegionSize, float radius, const Grid& grid,
             float acceptanceRadius) {
    if (!(candidate.x >= 0.0f && candidate.x < sampleRegionSize.x && candidate.y >= 0.0f &&
          candidate.y < sampleRegionSize.y))
        return false;
    if (!grid.wholeRegion && !grid.Holds(candidate)) return false;
    // Each test only refuses, so their order does not change the answer; the disc's
    // square root waits until the near cells have refused most candidates.
    const auto outsideDisc = [&] { return glm::distance(candidate, sampleRegionSize / 2.0f) > acceptanceRadius; };
    const int cellX = grid.Column(candidate);
    const int cellY = grid.Row(candidate);
    // Its square would vanish in a float.
    const bool tinyRadius = radius * radius < std::numeric_limits<float>::min();
    const float radiusSquared = radius * radius;
    // Nearest cells first: most candidates are refused, and a refusing point is almost
    // always in the candidate's own cell or next to it. The answer is the same in any order.
    if (!tinyRadius && grid.Inside(cellX, cellY)) {
        // Away from the edges every neighbour is read without a check.
        const glm::vec2* centre = grid.cells.data() + static_cast<std::size_t>(cellY) * grid.columns + cellX;
        // The own cell and its eight neighbours hold most refusing points: read together, one branch.
        bool near = false;
#pragma GCC unroll 9
        for (std::size_t k = 0; k < 9; ++k) {
            const glm::vec2 d = candidate - centre[grid.steps[k]];
            near |= glm::dot(d, d) < radiusSquared;
        }
        if (near || outsideDisc()) return false;
        for (std::size_t k = 9; k < std::size(grid.steps); ++k) {
            const glm::vec2 d = candidate - centre[grid.steps[k]];
            if (glm::dot(d, d) < radiusSquared) return false;
        }
        return true;
    }
    if (outsideDisc()) return false;
    for (const CellOffset& offset : kNeighbourCells) {
        const int x = cellX + offset.x, y = cellY + offset.y;
        if (x < 0 || y < 0 || x >= grid.columns || y >= grid.rows) continue;
        const glm::vec2 d = candidate - grid.At(x, y);
        if (tinyRadius ? glm::dot(glm::dvec2(d), glm::dvec2(d)) < static_cast<double>(radius) * radius
                       : glm::dot(d, d) < radiusSquared)
            return false;
    }
    return true;
}
}  // namespace

std::vector<glm::vec2> PoissonDiscSampler::GeneratePoints(float radius, glm::vec2 sampleRegionSize,
                                                          int numSamplesBeforeReject, int seed,
                                                          float acceptanceRadius) {
    std::vector<glm::vec2> points;
    // The cell size divides by the radius and the grid is sized from the sides.
    if (!(radius > 0.0f) || !(sampleRegionSize.x >= 0.0f) || !(sampleRegionSize.y >= 0.0f)) return points;
    if (!std::isfinite(radius) || !std::isfinite(sampleRegionSize.x) || !std::isfinite(sampleRegionSize.y))
        return points;

    Random random(seed);
    Grid grid;
    grid.cellSize = radius / kSqrt2;
    grid.window = SampledWindow(grid.cellSize, glm::dvec2(sampleRegionSize), acceptanceRadius);
    grid.columns = static_cast<int>(grid.window.columns);
    grid.rows = static_cast<int>(grid.window.rows);
    grid.cells.assign(static_cast<std::size_t>(grid.columns) * grid.rows, glm::vec2(INFINITY));
    grid.wholeRegion = grid.window.origin == glm::dvec2(0.0) && grid.window.size == glm::dvec2(sampleRegionSize);
    for (std::size_t k = 0; k < std::size(kNeighbourCells); ++k)
        grid.steps[k] = kNeighbourCells[k].y * grid.columns + kNeighbourCells[k].x;

    // However many tries per point it is given, the whole run tries at most this many candidates.
    long long budget = kMaxCandidates;
    const int tries = std::min(numSamplesBeforeReject, kMaxTriesPerPoint);
    std::vector<glm::vec2> active{sampleRegionSize / 2.0f};
    while (!active.empty() && budget > 0 && points.size() < kMaxPoints) {
        const int index = random.Range(static_cast<int>(active.size()));
        const glm::vec2 spawnCentre = active[static_cast<std::size_t>(index)];
        bool accepted = false;
        for (int i = 0; i < tries && budget > 0; ++i, --budget) {
            const float angle = random.Value() * kPi * 2.0f;
            const float distance = random.Range(radius, 2.0f * radius);
            const glm::vec2 candidate =
                spawnCentre + glm::vec2(std::sin(angle) * distance, std::cos(angle) * distance);
            if (!IsValid(candidate, sampleRegionSize, radius, grid, acceptanceRadius)) continue;
            points.push_back(candidate);
            active.push_back(candidate);
            grid.At(grid.Column(candidate), grid.Row(candidate)) = candidate;
            accepted = true;
            break;
        }
        if (!accepted) active.erase(active.begin() + index);
    }
    return points;
}

}  // namespace herd
