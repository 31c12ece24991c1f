/*
 * Evaluates keyed curves as cubic Hermite segments and reads them from scene JSON. The parser
 * turns each list item into a CurveKey, insists on rising times and replaces the target curve once
 * the whole list has passed. Evaluate relies on that order to search for the segment around a
 * time.
 */
#include "platform/render/AnimationCurve.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/data/ValueParsing.h"

namespace herd {

using nlohmann::json;

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    return AnimationCurve({CurveKey{t0, v0}, CurveKey{t1, v1}});
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // Finds the first key later than t. The two returns above leave t strictly between the first
    // and last times, so both this key and the one before it exist.
    auto after = std::upper_bound(keys_.begin(), keys_.end(), t,
                                  [](float time, const CurveKey& key) { return time < key.time; });
    const CurveKey& a = *(after - 1);
    const CurveKey& b = *after;
    // Above zero while keys are in order, since a.time <= t < b.time; both divisions by span
    // depend on it.
    float span = b.time - a.time;
    float slope = (b.value - a.value) / span;
    float m0 = a.hasOutTangent ? a.outTangent : slope;
    float m1 = b.hasInTangent ? b.inTangent : slope;
    float s = (t - a.time) / span;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, so they are multiplied by span to fit s, which runs 0
    // to 1. With keys (0, 0) and (2, 4), no tangents and t = 0.5, s is 0.25 and the terms 0.5625 +
    // 0.625 - 0.1875 give 1, the straight line's value.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * m0 + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * span * m1;
}

namespace {

std::string ParseKey(const json& item, CurveKey& key) {
    if (item.is_array()) {
        if (item.size() != 2) return "expected [time, value], got " + DescribeJson(item);
        std::string problem = ParseNumber(item[0], key.time);
        if (problem.empty()) problem = ParseNumber(item[1], key.value);
        return problem;
    }
    if (!item.is_object()) return "expected [time, value] or {\"time\": .., \"value\": ..}, got " + DescribeJson(item);
    // Checked before the loop, which sees just the names present and would leave a missing time or
    // value at 0.
    if (!item.contains("time") || !item.contains("value")) return "a key needs \"time\" and \"value\"";
    for (auto& [name, value] : item.items()) {
        std::string problem;
        if (name == "time") problem = ParseNumber(value, key.time);
        else if (name == "value") problem = ParseNumber(value, key.value);
        else if (name == "inTangent") {
            problem = ParseNumber(value, key.inTangent);
            key.hasInTangent = true;
        } else if (name == "outTangent") {
            problem = ParseNumber(value, key.outTangent);
            key.hasOutTangent = true;
        } else problem = "unknown key of a curve key (time, value, inTangent, outTangent)";
        if (!problem.empty()) return name + ": " + problem;
    }
    return {};
}

}  // namespace

CustomFieldParser CustomField<AnimationCurve>::Parser() {
    return [](void* member, const json& value, const FieldContext&) -> std::string {
        if (!value.is_array()) return "expected a list of keys [[time, value], ...], got " + DescribeJson(value);
        std::vector<CurveKey> keys;
        for (std::size_t i = 0; i < value.size(); ++i) {
            CurveKey key;
            std::string problem = ParseKey(value[i], key);
            if (!problem.empty()) return "key " + std::to_string(i) + ": " + problem;
            // Equal times are refused too, as they would make a segment of zero length.
            if (!keys.empty() && key.time <= keys.back().time)
                return "key " + std::to_string(i) + ": times must increase";
            keys.push_back(key);
        }
        *static_cast<AnimationCurve*>(member) = AnimationCurve(std::move(keys));
        return {};
    };
}

}  // namespace herd
