#pragma once

#include <cstdint>

namespace herd {

// The project's own seeded generator (PCG32, XSH-RR output), so that a seed gives
// the same numbers on every platform and standard library. Mappings:
//   Next()           32 random bits.
//   Range(n)         int in [0, n): (Next() * n) >> 32 with 64-bit product; 0 when n <= 0.
//   Value()          float in [0, 1]: (Next() >> 8) / 16777215, both ends reachable.
//   Range(a, b)      float in [a, b]: a + (b - a) * Value().
class Random {
public:
    explicit Random(std::int32_t seed = 0) { Seed(seed); }
    void Seed(std::int32_t seed);

    std::uint32_t Next();
    int Range(int n);
    float Value();
    float Range(float a, float b);

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

}  // namespace herd
