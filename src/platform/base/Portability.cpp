#include "platform/base/Portability.h"

#if !defined(__cpp_lib_to_chars)

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fast_float/fast_float.h>
#include <fmt/format.h>

namespace herd {

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    fast_float::from_chars_result result = fast_float::from_chars(first, last, value);
    return {result.ptr, result.ec};
}

namespace {

// fmt's "{}" is the shortest round-trip text, but it may use an exponent ("1e+20",
// "1.5e-07"); std::to_chars with chars_format::fixed never does. This moves the point.
std::string FixedFromShortest(std::string text) {
    const std::size_t e = text.find_first_of("eE");
    if (e == std::string::npos) return text;
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string mantissa = text.substr(0, e);
    std::string sign;
    if (!mantissa.empty() && mantissa.front() == '-') {
        sign = "-";
        mantissa.erase(0, 1);
    }
    const std::size_t point = mantissa.find('.');
    std::string digits = mantissa;
    int whole = static_cast<int>(mantissa.size());
    if (point != std::string::npos) {
        digits.erase(point, 1);
        whole = static_cast<int>(point);
    }
    whole += exponent;
    std::string out;
    if (whole <= 0) {
        out = "0." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
    } else if (whole >= static_cast<int>(digits.size())) {
        out = digits + std::string(static_cast<std::size_t>(whole) - digits.size(), '0');
    } else {
        out = digits.substr(0, static_cast<std::size_t>(whole)) + "." + digits.substr(static_cast<std::size_t>(whole));
    }
    return sign + out;
}

template <class F>
std::to_chars_result Fixed(char* first, char* last, F value) {
    const std::string text = FixedFromShortest(fmt::format("{}", value));
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

}  // namespace

std::to_chars_result ToCharsFixed(char* first, char* last, double value) { return Fixed(first, last, value); }
std::to_chars_result ToCharsFixed(char* first, char* last, float value) { return Fixed(first, last, value); }

}  // namespace herd

#endif
