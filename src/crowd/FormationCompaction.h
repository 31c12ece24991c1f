#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace herd {

// The ordering and compaction of a crowd's slots, on plain data: slots are
// indices into `positions` (their world positions), distances are measured from
// `origin` (the follow body).
namespace formation {

// Stable sort of `slots` by ascending distance from `origin`.
void SortByDistance(std::vector<int>& slots, const std::vector<glm::vec3>& positions, const glm::vec3& origin);

// Walks `filled` from its first entry outward; whenever the nearest free slot is
// strictly nearer than filled slot i, the two exchange positions and the free
// list is re-sorted (stably). The result, positions and the free list's order,
// is that of re-sorting the whole free list after each exchange, at O(log N) per
// exchange instead of O(N log N).
void ShiftPositions(const std::vector<int>& filled, std::vector<int>& empty, std::vector<glm::vec3>& positions,
                    const glm::vec3& origin);

}  // namespace formation
}  // namespace herd
