#include "crowd/FormationCompaction.h"

#include <algorithm>
#include <set>
#include <utility>

namespace herd::formation {

void SortByDistance(std::vector<int>& slots, const std::vector<glm::vec3>& positions, const glm::vec3& origin) {
    std::vector<std::pair<float, int>> keyed;
    keyed.reserve(slots.size());
    for (int slot : slots) keyed.emplace_back(glm::distance(positions[static_cast<std::size_t>(slot)], origin), slot);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = keyed[i].second;
}

namespace {

// A free slot keyed by its distance and its place in the list: a stable sort
// keeps equal distances in list order, so the rank breaks ties.
struct FreeSlot {
    float distance;
    long long rank;
    int slot;
    bool operator<(const FreeSlot& other) const {
        return distance != other.distance ? distance < other.distance : rank < other.rank;
    }
};

}  // namespace

void ShiftPositions(const std::vector<int>& filled, std::vector<int>& empty, std::vector<glm::vec3>& positions,
                    const glm::vec3& origin) {
    if (empty.empty()) return;
    auto distanceOf = [&](int slot) { return glm::distance(positions[static_cast<std::size_t>(slot)], origin); };

    // Until the first exchange the free list is used as the caller left it; the
    // first exchange sorts it once, later ones move one entry each.
    std::size_t i = 0;
    for (; i < filled.size(); ++i)
        if (distanceOf(empty.front()) < distanceOf(filled[i])) break;
    if (i == filled.size()) return;
    std::swap(positions[static_cast<std::size_t>(filled[i])], positions[static_cast<std::size_t>(empty.front())]);
    SortByDistance(empty, positions, origin);

    std::set<FreeSlot> free;
    for (std::size_t k = 0; k < empty.size(); ++k)
        free.insert({distanceOf(empty[k]), static_cast<long long>(k), empty[k]});
    long long frontRank = 0;  // below every rank so far: a moved slot heads its equals
    for (++i; i < filled.size(); ++i) {
        const FreeSlot nearest = *free.begin();
        const int occupied = filled[i];
        const float occupiedDistance = distanceOf(occupied);
        if (!(nearest.distance < occupiedDistance)) continue;
        std::swap(positions[static_cast<std::size_t>(occupied)], positions[static_cast<std::size_t>(nearest.slot)]);
        free.erase(free.begin());
        free.insert({occupiedDistance, --frontRank, nearest.slot});
    }
    empty.clear();
    for (const FreeSlot& f : free) empty.push_back(f.slot);
}

}  // namespace herd::formation
