/*
 * Blends colours along a list of timed keys and reads such lists from JSON. Evaluation relies on
 * the strictly increasing times that the parser enforces, both for its binary search and for its
 * division.
 */
#include "platform/render/Gradient.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/data/ValueParsing.h"

namespace herd {

using nlohmann::json;

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Gradient::Evaluate(float t) const {
    if (keys_.empty()) return Color{};
    if (t <= keys_.front().time) return keys_.front().color;
    if (t >= keys_.back().time) return keys_.back().color;
    // Finds the first key later than t. The two returns above leave t strictly between the first
    // and last times, so a key exists on either side. With keys at 0, 0.5 and 1, t = 0.75 gives
    // the pair 0.5 and 1 and a blend of 0.25 / 0.5 = 0.5.
    auto after = std::upper_bound(keys_.begin(), keys_.end(), t,
                                  [](float time, const GradientKey& key) { return time < key.time; });
    const GradientKey& a = *(after - 1);
    const GradientKey& b = *after;
    return Lerp(a.color, b.color, (t - a.time) / (b.time - a.time));
}

CustomFieldParser CustomField<Gradient>::Parser() {
    return [](void* member, const json& value, const FieldContext&) -> std::string {
        if (!value.is_array())
            return "expected a list of colour keys [{\"time\": t, \"color\": [r, g, b, a]}, ...], got " +
                   DescribeJson(value);
        std::vector<GradientKey> keys;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const json& item = value[i];
            std::string where = "key " + std::to_string(i) + ": ";
            if (!item.is_object() || !item.contains("time") || !item.contains("color"))
                return where + "expected {\"time\": t, \"color\": [r, g, b, a]}, got " + DescribeJson(item);
            GradientKey key;
            for (auto& [name, field] : item.items()) {
                std::string problem;
                if (name == "time") problem = ParseNumber(field, key.time);
                else if (name == "color") problem = ParseColor(field, key.color);
                else problem = "unknown key of a colour key (time, color)";
                if (!problem.empty()) return where + name + ": " + problem;
            }
            // Equal times are refused too, as they would make a zero-length span between two keys.
            if (!keys.empty() && key.time <= keys.back().time) return where + "times must increase";
            keys.push_back(key);
        }
        *static_cast<Gradient*>(member) = Gradient(std::move(keys));
        return {};
    };
}

}  // namespace herd
