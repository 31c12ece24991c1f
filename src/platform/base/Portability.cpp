#include "platform/base/Portability.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fast_float/fast_float.h>
// fmt is used header-only in both builds: Debian's libfmt is built for the machine only.
#ifndef FMT_HEADER_ONLY
#define FMT_HEADER_ONLY
#endif
#include <fmt/format.h>

namespace herd::portable {

namespace {

// Whether the digits before any exponent hold one that is not zero.
bool HasNonzeroDigit(const char* first, const char* last) {
    for (const char* c = first; c != last && *c != 'e' && *c != 'E'; ++c)
        if (*c >= '1' && *c <= '9') return true;
    return false;
}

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

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    double parsed = 0.0;
    fast_float::from_chars_result result = fast_float::from_chars(first, last, parsed);
    if (result.ec != std::errc()) return {result.ptr, result.ec};
    // fast_float gives infinity or zero for a number past the double's range; the standard
    // form calls that out of range and leaves the value alone.
    const bool spelledInfinity = std::find_if(first, result.ptr, [](char c) { return c == 'i' || c == 'I'; }) != result.ptr;
    if ((std::isinf(parsed) && !spelledInfinity) || (parsed == 0.0 && HasNonzeroDigit(first, result.ptr)))
        return {result.ptr, std::errc::result_out_of_range};
    value = parsed;
    return {result.ptr, std::errc()};
}

std::to_chars_result ToCharsFixed(char* first, char* last, double value) { return Fixed(first, last, value); }
std::to_chars_result ToCharsFixed(char* first, char* last, float value) { return Fixed(first, last, value); }

}  // namespace herd::portable
