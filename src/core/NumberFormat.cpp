#include "core/NumberFormat.h"
#include "platform/base/Portability.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace herd {

namespace {

// Rounds the digits of a plain decimal ("-12.345") to `decimals` places, half away
// from zero: the first dropped digit alone decides, since the digits are exact.
std::string RoundDecimalText(std::string text, int decimals) {
    const bool negative = !text.empty() && text.front() == '-';
    std::string digits = negative ? text.substr(1) : text;
    std::size_t point = digits.find('.');
    std::string whole = point == std::string::npos ? digits : digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    const std::size_t keep = static_cast<std::size_t>(decimals);
    const bool roundUp = fraction.size() > keep && fraction[keep] >= '5';
    fraction.resize(keep, '0');

    std::string all = whole + fraction;
    if (roundUp) {
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0 && all[static_cast<std::size_t>(i)] == '9'; --i) all[static_cast<std::size_t>(i)] = '0';
        if (i < 0) all.insert(all.begin(), '1');
        else ++all[static_cast<std::size_t>(i)];
    }
    std::string result = all.substr(0, all.size() - keep);
    if (keep > 0) result += "." + all.substr(all.size() - keep);
    const bool zero = std::all_of(all.begin(), all.end(), [](char c) { return c == '0'; });
    return negative && !zero ? "-" + result : result;
}

template <class F>
std::string Format(F value, int decimals) {
    decimals = std::clamp(decimals, 0, 20);
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // The shortest text that reads back as the same number: the number as written.
    char buffer[512];
    auto [end, error] = ToCharsFixed(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return "nan";
    return RoundDecimalText(std::string(buffer, end), decimals);
}

}  // namespace

std::string FormatFixed(float value, int decimals) { return Format(value, decimals); }
std::string FormatFixed(double value, int decimals) { return Format(value, decimals); }

}  // namespace herd
