#include "crowd/FormationCompaction.h"

#include <algorithm>
#include <utility>

namespace herd::formation {

namespace {

// A slot keyed by its distance and its place in the list: a stable sort keeps
// equal distances in list order, so the place breaks ties and every key is unique.
struct Keyed {
    float distance;
    long long rank;
    int slot;
};

bool Before(const Keyed& a, const Keyed& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.rank < b.rank;
}

// Lists are usually nearly sorted (the formation moves with its follow body), so
// insertion sort runs first and hands over to a full sort if it has to work hard.
void SortKeys(std::vector<Keyed>& keys) {
    std::size_t budget = 8 * keys.size() + 16;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        Keyed k = keys[i];
        std::size_t j = i;
        while (j > 0 && Before(k, keys[j - 1])) {
            keys[j] = keys[j - 1];
            --j;
            if (--budget == 0) {
                keys[j] = k;
                std::sort(keys.begin(), keys.end(), Before);
                return;
            }
        }
        keys[j] = k;
    }
}

}  // namespace

void SortByDistance(std::vector<int>& slots, const std::vector<glm::vec3>& positions, const glm::vec3& origin) {
    std::vector<Keyed> keys;
    keys.reserve(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i)
        keys.push_back({glm::distance(positions[static_cast<std::size_t>(slots[i])], origin),
                        static_cast<long long>(i), slots[i]});
    SortKeys(keys);
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = keys[i].slot;
}

namespace {

bool DistancesAscend(const std::vector<int>& slots, std::size_t from, const std::vector<float>& distance) {
    for (std::size_t k = from + 1; k < slots.size(); ++k)
        if (distance[static_cast<std::size_t>(slots[k])] < distance[static_cast<std::size_t>(slots[k - 1])]) return false;
    return true;
}

// The general case: the free list as a heap of (distance, rank).
void ShiftWithHeap(const std::vector<int>& filled, std::size_t i, std::vector<int>& empty,
                   std::vector<glm::vec3>& positions, std::vector<float>& distance) {
    std::vector<Keyed> heap;
    heap.reserve(empty.size());
    for (std::size_t k = 0; k < empty.size(); ++k)
        heap.push_back({distance[static_cast<std::size_t>(empty[k])], static_cast<long long>(k), empty[k]});
    auto after = [](const Keyed& a, const Keyed& b) { return Before(b, a); };  // min-heap
    long long frontRank = 0;
    auto exchange = [&](int occupied, const Keyed& nearest) {
        const float occupiedDistance = distance[static_cast<std::size_t>(occupied)];
        std::swap(positions[static_cast<std::size_t>(occupied)], positions[static_cast<std::size_t>(nearest.slot)]);
        std::swap(distance[static_cast<std::size_t>(occupied)], distance[static_cast<std::size_t>(nearest.slot)]);
        return Keyed{occupiedDistance, --frontRank, nearest.slot};
    };
    heap.front() = exchange(filled[i], heap.front());  // the first exchange is with the list's own first entry
    std::make_heap(heap.begin(), heap.end(), after);
    for (++i; i < filled.size(); ++i) {
        const int occupied = filled[i];
        if (!(heap.front().distance < distance[static_cast<std::size_t>(occupied)])) continue;
        std::pop_heap(heap.begin(), heap.end(), after);
        heap.back() = exchange(occupied, heap.back());
        std::push_heap(heap.begin(), heap.end(), after);
    }
    std::sort(heap.begin(), heap.end(), Before);
    for (std::size_t k = 0; k < heap.size(); ++k) empty[k] = heap[k].slot;
}

// The usual case: the filled list ascends, so every moved free slot is at least as
// far as the one moved before it. The free list is then two ascending runs, the
// untouched rest of the caller's list and the moved slots, and each exchange is O(1).
void ShiftWithRuns(const std::vector<int>& filled, std::size_t i, std::vector<int>& empty,
                   std::vector<glm::vec3>& positions, std::vector<float>& distance) {
    std::size_t rest = 0;     // next untouched entry of `empty`
    std::vector<int> moved;   // ascending; among equal distances the latest first
    std::size_t movedFront = 0;
    auto d = [&](int slot) { return distance[static_cast<std::size_t>(slot)]; };
    // The nearest free slot; equal distances prefer a moved slot (its rank is lower).
    auto takeNearest = [&]() -> int {
        const bool haveRest = rest < empty.size();
        const bool haveMoved = movedFront < moved.size();
        if (haveMoved && (!haveRest || d(moved[movedFront]) <= d(empty[rest]))) return moved[movedFront++];
        return empty[rest++];
    };
    auto peekNearest = [&]() -> float {
        const bool haveRest = rest < empty.size();
        const bool haveMoved = movedFront < moved.size();
        if (haveMoved && (!haveRest || d(moved[movedFront]) <= d(empty[rest]))) return d(moved[movedFront]);
        return d(empty[rest]);
    };
    auto exchange = [&](int occupied, int free) {
        std::swap(positions[static_cast<std::size_t>(occupied)], positions[static_cast<std::size_t>(free)]);
        std::swap(distance[static_cast<std::size_t>(occupied)], distance[static_cast<std::size_t>(free)]);
        // Before any moved slot of the same distance (a lower rank), after the nearer ones.
        std::size_t at = moved.size();
        while (at > movedFront && d(moved[at - 1]) == d(free)) --at;
        moved.insert(moved.begin() + static_cast<long>(at), free);
    };
    exchange(filled[i], empty[rest++]);  // the first exchange is with the list's own first entry
    for (++i; i < filled.size(); ++i) {
        const int occupied = filled[i];
        if (!(peekNearest() < d(occupied))) continue;
        exchange(occupied, takeNearest());
    }
    std::vector<int> merged;
    merged.reserve(empty.size());
    while (rest < empty.size() || movedFront < moved.size()) merged.push_back(takeNearest());
    empty = std::move(merged);
}

}  // namespace

void ShiftPositions(const std::vector<int>& filled, std::vector<int>& empty, std::vector<glm::vec3>& positions,
                    const glm::vec3& origin) {
    if (empty.empty()) return;
    std::vector<float> distance(positions.size());
    for (int slot : filled) distance[static_cast<std::size_t>(slot)] = glm::distance(positions[static_cast<std::size_t>(slot)], origin);
    for (int slot : empty) distance[static_cast<std::size_t>(slot)] = glm::distance(positions[static_cast<std::size_t>(slot)], origin);

    // Until the first exchange the free list is used as the caller left it.
    std::size_t i = 0;
    const float nearestFree = distance[static_cast<std::size_t>(empty.front())];
    while (i < filled.size() && !(nearestFree < distance[static_cast<std::size_t>(filled[i])])) ++i;
    if (i == filled.size()) return;

    if (DistancesAscend(filled, i, distance) && DistancesAscend(empty, 1, distance))
        ShiftWithRuns(filled, i, empty, positions, distance);
    else
        ShiftWithHeap(filled, i, empty, positions, distance);
}

}  // namespace herd::formation
