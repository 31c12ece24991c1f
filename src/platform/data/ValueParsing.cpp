/*
 * Turns JSON values into floats and colours, and numbers into message text. ParseColor reads its
 * channels through ParseNumber and has ColorChannelProblem check their range before it writes the
 * result, so a refused colour leaves `out` alone.
 */
#include "platform/data/ValueParsing.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/log/QuotedText.h"

namespace herd {

std::string FormatNumber(double value) {
    // Whole numbers below 1e15 are written out in full; %g keeps six significant digits and would
    // turn 1234567 into 1.23457e+06.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string DescribeJson(const nlohmann::json& value) { return QuoteJson(value); }

std::string ParseNumber(const nlohmann::json& value, float& out) {
    if (!value.is_number()) return "expected a number, got " + DescribeJson(value);
    out = value.get<float>();
    // Checked after narrowing, since a finite double such as 1e39 is beyond the float range; `out`
    // has already been overwritten by then.
    if (!std::isfinite(out)) return "expected a finite number, got " + DescribeJson(value);
    return {};
}

std::string ParseColor(const nlohmann::json& value, Color& out) {
    const std::string expected = "expected [r, g, b, a], got " + DescribeJson(value);
    if (!value.is_array() || (value.size() != 3 && value.size() != 4)) return expected;
    // With three elements the fourth keeps its 1, so the colour is opaque.
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < value.size(); ++i)
        if (!ParseNumber(value[i], c[i]).empty()) return expected;
    const Color color{c[0], c[1], c[2], c[3]};
    if (std::string problem = ColorChannelProblem(color, value); !problem.empty()) return problem;
    out = color;
    return {};
}

std::string ColorChannelProblem(const Color& color, const nlohmann::json& written) {
    for (float channel : {color.r, color.g, color.b, color.a})
        if (!(channel >= 0.0f && channel <= 1.0f)) return "each channel must be 0 to 1, got " + DescribeJson(written);
    return {};
}

}  // namespace herd
