/*
 * Reads a subcommand's arguments from front to back through one cursor and turns option values
 * into checked text, integers or decimals. A parser takes an option name, then asks for its value,
 * which Integer and Number get through Value, so the cursor has moved past the text even when it
 * proves bad. Failures come back as nullopt, with the message held in the object.
 */
#include "app/CommandLine.h"
#include "platform/base/Portability.h"
#include "platform/log/QuotedText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace herd {

const char* const kSharedHelp = R"(  --assets DIR      the game's assets folder (default: beside the executable
                    when installed, else the source tree it was built from)
  --version         print the version and exit
)";

// Keeps the first message only, so a later failure cannot hide the one that caused it.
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

// The end pointer must reach the end of the text, so "12x" is refused although 12 was read. Both
// bounds are allowed values.
std::optional<long long> CommandLine::Integer(const std::string& name, long long min, long long max) {
    auto text = Value(name);
    if (!text) return std::nullopt;
    long long value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || value < min || value > max) {
        Fail(name + " expects a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got '" +
             PrintableText(*text, 80) + "'");
        return std::nullopt;
    }
    return value;
}

// NaN passes both range comparisons, as each is false for it, so the finite test has to stand
// beside them.
std::optional<double> CommandLine::Number(const std::string& name, double min, double max) {
    auto text = Value(name);
    if (!text) return std::nullopt;
    double value = 0;
    auto [end, ec] = FromChars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || !std::isfinite(value) || value < min ||
        value > max) {
        Fail(name + " expects a number from " + ShortNumber(min) + " to " + ShortNumber(max) + ", got '" + PrintableText(*text, 80) + "'");
        return std::nullopt;
    }
    return value;
}

bool ParseSharedOption(const std::string& arg, CommandLine& cl, SharedOptions& o) {
    if (arg == "--version") {
        o.version = true;
    } else if (arg == "--assets") {
        if (auto v = cl.Value(arg)) o.assets = *v;
    } else {
        return false;
    }
    return true;
}

std::string VersionLine() { return std::string("herdline ") + HERDLINE_VERSION; }

std::string ShortNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        // "0.500" becomes "0.5", while "3600.000" becomes "3600." and then loses its point.
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative such as -0.0001 prints as "-0.000" and is cut to "-0".
    if (s == "-0") s = "0";
    return s;
}

}  // namespace herd
