/*
 * Reads a gate's two colour lists from JSON scene data. The parser edits a copy of the member and
 * stores it back only when each key has parsed, so a failed read changes nothing; an empty string
 * means success and other text names the problem.
 */
#include "level/GateColors.h"

#include <nlohmann/json.hpp>

#include "platform/data/ValueParsing.h"

namespace herd {

using nlohmann::json;

namespace {

// Writes to out only when the whole list is good, replacing what it held; an empty list is
// accepted and clears it.
std::string ReadColors(const json& value, std::vector<Color>& out) {
    if (!value.is_array()) return "expected a list of colours [[r, g, b, a], ...], got " + DescribeJson(value);
    std::vector<Color> colors(value.size());
    for (std::size_t i = 0; i < value.size(); ++i)
        if (std::string problem = ParseColor(value[i], colors[i]); !problem.empty())
            return "entry " + std::to_string(i) + ": " + problem;
    out = std::move(colors);
    return {};
}

}  // namespace

CustomFieldParser CustomField<GateColors>::Parser() {
    return [](void* member, const json& value, const FieldContext&) -> std::string {
        if (!value.is_object())
            return "expected {\"gateColors\": [...], \"particleColors\": [...]}, got " + DescribeJson(value);
        // A key left out keeps the list already there (a template's, or none).
        GateColors colors = *static_cast<GateColors*>(member);
        for (auto& [key, v] : value.items()) {
            std::string problem;
            if (key == "gateColors")
                problem = ReadColors(v, colors.gateColors);
            else if (key == "particleColors")
                problem = ReadColors(v, colors.particleColors);
            else
                problem = "unknown key of gate colours (gateColors, particleColors)";
            // The prefixes add up to a path: a bad second colour is reported under gateColors,
            // then entry 1, then the colour parser's own text.
            if (!problem.empty()) return key + ": " + problem;
        }
        *static_cast<GateColors*>(member) = std::move(colors);
        return {};
    };
}

}  // namespace herd
