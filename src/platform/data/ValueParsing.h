#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/data/Color.h"

namespace herd {

// Shared pieces of the render types' scene-file parsers. Each returns an error
// message, or "" when the value was read.
std::string DescribeJson(const nlohmann::json& value);
// [r, g, b] or [r, g, b, a], numbers, each channel within ColorChannelProblem's rule.
std::string ParseColor(const nlohmann::json& value, Color& out);
// The one rule for a colour from the data: every channel 0 to 1, what a screen shows
// (1e30 would saturate or vanish). "" when it holds; `written` is quoted otherwise.
std::string ColorChannelProblem(const Color& color, const nlohmann::json& written);
std::string ParseNumber(const nlohmann::json& value, float& out);

// A number for messages: no trailing zeros ("0", "0.5", "1e-04").
std::string FormatNumber(double value);

}  // namespace herd
