#include "platform/physics/detail/TokenSet.h"

#include <algorithm>

namespace herd::detail {

// Tokens are aligned heap addresses: multiplying spreads their middle bits over the top.
std::size_t TokenSet::Home(const LifeToken* key) const {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
}

std::size_t TokenSet::Find(const LifeToken* key) const {
    if (count_ == 0) return kNone;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
        if (slots_[i] == key) return i;
        if (!slots_[i]) return kNone;
    }
}

bool TokenSet::Contains(const LifeToken* key) const { return Find(key) != kNone; }

bool TokenSet::Insert(const LifeToken* key) {
    // At most half full, so probe runs stay short.
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Home(key);
    for (; slots_[i]; i = (i + 1) & mask)
        if (slots_[i] == key) return false;
    slots_[i] = key;
    ++count_;
    return true;
}

// Backward shift: each key after the hole that may live there moves up, so no probe
// run is cut short by the hole.
void TokenSet::Remove(const LifeToken* key) {
    std::size_t hole = Find(key);
    if (hole == kNone) return;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t j = (hole + 1) & mask; slots_[j]; j = (j + 1) & mask) {
        const std::size_t home = Home(slots_[j]);
        const bool staysAfterHole = hole < j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (staysAfterHole) continue;
        slots_[hole] = slots_[j];
        hole = j;
    }
    slots_[hole] = nullptr;
    --count_;
}

void TokenSet::Clear() {
    if (count_ == 0) return;
    std::fill(slots_.begin(), slots_.end(), nullptr);
    count_ = 0;
}

void TokenSet::Grow() {
    std::vector<const LifeToken*> old(std::max<std::size_t>(64, 2 * slots_.size()), nullptr);
    old.swap(slots_);
    bits_ = 0;
    while ((std::size_t{1} << bits_) < slots_.size()) ++bits_;
    count_ = 0;
    for (const LifeToken* key : old)
        if (key) Insert(key);
}

}  // namespace herd::detail
