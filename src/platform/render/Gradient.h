#pragma once

#include <vector>

#include "platform/scene/Fields.h"

namespace herd {

struct GradientKey {
    float time = 0.0f;
    Color color;
    friend bool operator==(const GradientKey&, const GradientKey&) = default;
};

// Colours over 0..1, blended linearly channel by channel (alpha too) between keys
// of increasing time and held before the first and after the last.
// Scene form: [{"time": t, "color": [r, g, b, a]}, ...].
class Gradient {
public:
    Gradient() = default;
    explicit Gradient(std::vector<GradientKey> keys) : keys_(std::move(keys)) {}

    // White for a gradient without keys.
    Color Evaluate(float t) const;
    const std::vector<GradientKey>& Keys() const { return keys_; }

    friend bool operator==(const Gradient&, const Gradient&) = default;

private:
    std::vector<GradientKey> keys_;
};

Color Lerp(const Color& a, const Color& b, float t);

template <>
struct CustomField<Gradient> {
    static constexpr const char* name = "gradient";
    static CustomFieldParser Parser();
};

}  // namespace herd
