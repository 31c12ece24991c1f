#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace herd {

void CommandLine::Fail(const std::string& what) {
    if (error_.empty()) error_ = "herdline " + command_ + ": " + what;
}

std::optional<std::string> CommandLine::Value(const std::string& name) {
    if (Done()) {
        Fail(name + " needs a value");
        return std::nullopt;
    }
    return Take();
}

std::optional<long long> CommandLine::Integer(const std::string& name, long long min, long long max) {
    auto text = Value(name);
    if (!text) return std::nullopt;
    long long value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || value < min || value > max) {
        Fail(name + " expects a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
             ", got '" + *text + "'");
        return std::nullopt;
    }
    return value;
}

std::optional<double> CommandLine::Number(const std::string& name, double min, double max) {
    auto text = Value(name);
    if (!text) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || !std::isfinite(value) || value < min ||
        value > max) {
        Fail(name + " expects a number from " + std::to_string(min) + " to " + std::to_string(max) + ", got '" +
             *text + "'");
        return std::nullopt;
    }
    return value;
}

}  // namespace herd
