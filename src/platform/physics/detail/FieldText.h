#pragma once

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/log/QuotedText.h"

namespace herd::detail {

// A scene value as error lines quote it.
inline std::string QuoteValue(const nlohmann::json& value) { return QuoteJson(value); }

// Reads a number of at least 0 (and at most 1 when `atMostOne`) for `key` of a
// custom field's object: "" or the problem.
inline std::string ReadAmount(const nlohmann::json& value, const char* key, bool atMostOne, float& out) {
    bool fits = value.is_number() && value.get<double>() >= 0.0 && (!atMostOne || value.get<double>() <= 1.0);
    if (!fits)
        return std::string(key) + ": expected a number " + (atMostOne ? "from 0 to 1" : "of at least 0") + ", got " +
               QuoteValue(value);
    if (!std::isfinite(value.get<float>()))  // beyond a float: infinite once read
        return std::string(key) + ": expected a finite number, got " + QuoteValue(value);
    out = value.get<float>();
    return {};
}

}  // namespace herd::detail
