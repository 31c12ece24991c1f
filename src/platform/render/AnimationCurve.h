#pragma once

#include <vector>

#include "platform/scene/Fields.h"

namespace herd {

// One key of a curve. A side without a tangent takes the slope of the straight
// line to the neighbouring key, so a curve with no tangents at all is linear.
struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    bool hasInTangent = false;
    bool hasOutTangent = false;
    friend bool operator==(const CurveKey&, const CurveKey&) = default;
};

// A value over time: cubic Hermite segments between keys of increasing time,
// held flat before the first key and after the last. Scene form: [[t, v], ...] or
// [{"time": t, "value": v, "inTangent": a, "outTangent": b}, ...] (tangents optional).
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys must be in increasing time order.
    explicit AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {}
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    // 0 for a curve without keys.
    float Evaluate(float t) const;
    const std::vector<CurveKey>& Keys() const { return keys_; }

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    std::vector<CurveKey> keys_;
};

template <>
struct CustomField<AnimationCurve> {
    static constexpr const char* name = "curve";
    static CustomFieldParser Parser();
};

}  // namespace herd
