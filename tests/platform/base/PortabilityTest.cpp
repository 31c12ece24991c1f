// Floating-point text in both forms: the standard library's (the desktop's) and the portable
// one on fast_float and fmt (the browser's, built here too), held against each other.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/Portability.h"

namespace herd {
namespace {

using ToChars = std::to_chars_result (*)(char*, char*, double);
using ToCharsFloat = std::to_chars_result (*)(char*, char*, float);
using FromCharsFn = std::from_chars_result (*)(const char*, const char*, double&);

// One implementation under test, held as plain function pointers so that the same checks can loop
// over both. Doubles and floats have separate writers because the shortest text depends on the
// type.
struct Form {
    const char* name;
    ToChars toChars;
    ToCharsFloat toCharsFloat;
    FromCharsFn fromChars;
};

// Each lambda captures nothing, so it converts to a function pointer, and its parameter types pick
// the overload that is called. The order matters: the tests below index this table directly, 0 for
// the desktop form and 1 for the portable one.
const Form kForms[] = {
    {"desktop", [](char* f, char* l, double v) { return ToCharsFixed(f, l, v); },
     [](char* f, char* l, float v) { return ToCharsFixed(f, l, v); },
     [](const char* f, const char* l, double& v) { return FromChars(f, l, v); }},
    {"portable", [](char* f, char* l, double v) { return portable::ToCharsFixed(f, l, v); },
     [](char* f, char* l, float v) { return portable::ToCharsFixed(f, l, v); },
     [](const char* f, const char* l, double& v) { return portable::FromChars(f, l, v); }},
};

// Fn is deduced, so this serves the double and the float writers alike. The writers add no
// terminating zero, so the string is built from the buffer's start to the returned end. A failed
// write is reported here and gives "<error>", so the calling test carries on without reading the
// buffer.
template <class F, class Fn>
std::string Text(Fn toChars, F value) {
    // Room for the longest text in the tables: denorm_min takes "0." and 324 places, 326
    // characters.
    char buffer[512];
    auto [end, ec] = toChars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(ec, std::errc()) << value;
    return ec == std::errc() ? std::string(buffer, end) : std::string("<error>");
}

// Same value, sign of zero included.
bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PortabilityTest, FixedTextOfDoublesIsTheShortestThatReadsBack) {
    struct Case {
        double value;
        const char* text;  // null: too long to write out, checked by reading it back
    };
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {0.1, "0.1"},
        {-2.25, "-2.25"},
        {123456.789, "123456.789"},
        {1.5e-7, "0.00000015"},                  // fmt writes "1.5e-07": the point is moved
        {1e20, "100000000000000000000"},         // and "1e+20"
        {9007199254740993.0, "9007199254740992"},  // past 2^53: the nearest double
        {std::numeric_limits<double>::denorm_min(), nullptr},  // tiny: 0.000...0005 (324 places)
        {std::numeric_limits<double>::max(), nullptr},         // huge: 309 digits
        {-1e300, nullptr},
    };
    for (const Form& form : kForms) {
        for (const Case& c : cases) {
            const std::string text = Text(form.toChars, c.value);
            SCOPED_TRACE(std::string(form.name) + " " + text);
            if (c.text) {
                EXPECT_EQ(text, c.text);
            }
            // This also checks the rows without a text: however large or small the value, the form
            // must be fixed, with no exponent.
            EXPECT_EQ(text.find_first_of("eE"), std::string::npos);
            // No row holds 7, so a reader that stores nothing fails the comparison below.
            double back = 7.0;
            auto [end, ec] = form.fromChars(text.data(), text.data() + text.size(), back);
            EXPECT_EQ(ec, std::errc());
            EXPECT_EQ(end, text.data() + text.size());
            // The comparison is of bytes, as == would accept 0.0 where -0.0 was written.
            EXPECT_TRUE(SameDouble(back, c.value)) << back;
        }
    }
    // The two forms write as many characters for every value, digits apart past 2^53.
    for (const Case& c : cases)
        EXPECT_EQ(Text(kForms[0].toChars, c.value).size(), Text(kForms[1].toChars, c.value).size()) << c.value;
    // The portable form writes the shortest digits and pads with zeros, so 1e300 is a 1 and 300
    // zeros rather than the exact digits of the nearest double.
    EXPECT_EQ(Text(kForms[1].toChars, 1e300), "1" + std::string(300, '0'));
}

// The value must reach the writer as a float. Widened to a double first, 0.1f would come out as
// 0.10000000149011612 instead of 0.1.
TEST(PortabilityTest, FixedTextOfFloatsIsTheFloatsOwnShortest) {
    struct Case {
        float value;
        const char* text;
    };
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal itself is already 16777216.
    const Case cases[] = {
        {0.1f, "0.1"}, {-0.0f, "-0"}, {1e-7f, "0.0000001"}, {16777217.0f, "16777216"},
        {3.4028235e38f, "340282350000000000000000000000000000000"},  // the portable form's digits
    };
    for (const Case& c : cases) {
        const std::string portable = Text(kForms[1].toCharsFloat, c.value);
        const std::string desktop = Text(kForms[0].toCharsFloat, c.value);
        // The table is matched exactly by the portable form alone. The desktop form may choose
        // other digits for large values, so it is held to the same length and to reading back as
        // the same float.
        EXPECT_EQ(portable, c.text);
        EXPECT_EQ(desktop.size(), portable.size()) << desktop;
        for (const std::string& text : {desktop, portable})
            EXPECT_EQ(std::strtof(text.c_str(), nullptr), c.value) << text;
    }
}

TEST(PortabilityTest, ReadingNumbersAgreesOnEveryEdge) {
    struct Case {
        const char* text;
        std::errc ec;
        std::size_t read;  // characters taken
        double value;      // what it reads as; 7 (the value before) where nothing is stored
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The edges worth knowing: in "1e" the exponent has no digits, so only the 1 is taken.
    // "2.4e-324" is less than half the smallest double (about 4.9e-324) and would round to zero,
    // so it is out of range, while "0e-400" is truly zero and is accepted.
    const Case cases[] = {
        {"1.5", std::errc(), 3, 1.5},
        {"-0", std::errc(), 2, -0.0},
        {".5", std::errc(), 2, 0.5},
        {"1x", std::errc(), 1, 1.0},
        {"1e", std::errc(), 1, 1.0},
        {"4.9e-324", std::errc(), 8, std::numeric_limits<double>::denorm_min()},
        {"1.7976931348623157e308", std::errc(), 22, std::numeric_limits<double>::max()},
        {"0e-400", std::errc(), 6, 0.0},
        {"inf", std::errc(), 3, inf},
        {"-infinity", std::errc(), 9, -inf},
        // Past the double's range: out of range, and the value is left as it was.
        {"1e400", std::errc::result_out_of_range, 5, 7.0},
        {"-1.7976931348623159e308", std::errc::result_out_of_range, 23, 7.0},
        {"2.4e-324", std::errc::result_out_of_range, 8, 7.0},
        {"1e-400", std::errc::result_out_of_range, 6, 7.0},
        // Not a number at all.
        {"abc", std::errc::invalid_argument, 0, 7.0},
        {"+1", std::errc::invalid_argument, 0, 7.0},
        {" 1", std::errc::invalid_argument, 0, 7.0},
        {"", std::errc::invalid_argument, 0, 7.0},
    };
    for (const Form& form : kForms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(form.name) + " '" + c.text + "'");
            double value = 7.0;
            const std::size_t length = std::strlen(c.text);
            auto [end, ec] = form.fromChars(c.text, c.text + length, value);
            EXPECT_EQ(ec, c.ec);
            // The end is compared for out-of-range numbers too: "1e400" stores nothing, yet all 5
            // of its characters must be taken.
            if (c.ec != std::errc::invalid_argument) {
                EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.read);
            }
            EXPECT_TRUE(SameDouble(value, c.value)) << value;
        }
    }
}

TEST(PortabilityTest, TooSmallABufferIsRefused) {
    char buffer[4];
    for (const Form& form : kForms) {
        // 123456 needs six characters and the buffer has four. The refusal must carry the buffer's
        // end as its pointer, as std::to_chars does.
        auto result = form.toChars(buffer, buffer + sizeof buffer, 123456.0);
        EXPECT_EQ(result.ec, std::errc::value_too_large) << form.name;
        EXPECT_EQ(result.ptr, buffer + sizeof buffer) << form.name;
    }
}

}  // namespace
}  // namespace herd
