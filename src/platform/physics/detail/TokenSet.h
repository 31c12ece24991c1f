#pragma once

// Internal to the physics world: only .cpp files of platform/physics include it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/scene/Handle.h"

namespace herd::detail {

// A set of life tokens without an allocation per key: open addressing with linear
// probing over a table that keeps its size between uses. A level's load marks thousands
// of objects in one step; a node per key was most of what marking cost.
class TokenSet {
public:
    // False when the key was in already.
    bool Insert(const LifeToken* key);
    bool Contains(const LifeToken* key) const;
    void Remove(const LifeToken* key);
    void Clear();
    std::size_t Size() const { return count_; }
    std::size_t Capacity() const { return slots_.size(); }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t Home(const LifeToken* key) const;
    std::size_t Find(const LifeToken* key) const;
    void Grow();

    std::vector<const LifeToken*> slots_;  // null: empty; the size is a power of two
    std::size_t count_ = 0;
    int bits_ = 0;
};

}  // namespace herd::detail
