/*
 * Steps a 64-bit state by multiply and add, and scrambles the old state into 32 output bits; the
 * ranged and float forms are scaled from those bits.
 */
#include "platform/runtime/Random.h"

namespace herd {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kStream = 54u;  // any odd stream works; fixed so seeds mean the same everywhere
}  // namespace

void Random::Seed(std::int32_t seed) {
    state_ = 0;
    // The increment must be odd for the state to run through its full period; here it is 109.
    increment_ = (kStream << 1u) | 1u;
    Next();
    state_ += static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed));
    Next();
}

std::uint32_t Random::Next() {
    std::uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // With `rot` 0 the mask makes the left shift 0 instead of an undefined 32.
    return (xorshifted >> rot) | (xorshifted << ((~rot + 1u) & 31u));
}

int Random::Range(int n) {
    if (n <= 0) return 0;
    return static_cast<int>((static_cast<std::uint64_t>(Next()) * static_cast<std::uint64_t>(n)) >> 32);
}

// 24 bits fit a float exactly.
float Random::Value() { return static_cast<float>(Next() >> 8) / 16777215.0f; }

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

}  // namespace herd
