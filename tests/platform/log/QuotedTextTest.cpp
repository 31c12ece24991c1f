/*
 * Checks that outside text and JSON values are quoted for messages without splitting a character.
 * QuoteText escapes whatever is not printable, byte by byte, and cuts after a number of
 * characters, not bytes. QuoteJson cuts the value's JSON text instead.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/log/QuotedText.h"

namespace herd {
namespace {

// The limit counts characters of the source text: the four-byte character fits a limit of 1 and
// gets no dots.
struct QuoteCase {
    const char* what;
    std::string text;
    std::size_t maxChars;
    std::string quoted;
};

TEST(QuotedText, CutsOnCharactersAndEscapesWhatIsNotPrintable) {
    const std::string e = "\xc3\xa9";  // one character, two bytes
    const QuoteCase cases[] = {
        {"plain", "Gate", 40, "\"Gate\""},
        {"cut after two characters of two bytes", e + e + e, 2, "\"" + e + e + "...\""},
        {"a quote and a backslash", "a\"b\\c", 40, "\"a\\\"b\\\\c\""},
        {"control characters", std::string("a\nb\tc\x01", 6), 40, "\"a\\nb\\tc\\x01\""},
        {"a byte that is no UTF-8", "a\xff", 40, "\"a\\xff\""},
        {"a lead byte without its continuation", "a\xc3", 40, "\"a\\xc3\""},
        {"an overlong form", "\xc0\xaf", 40, "\"\\xc0\\xaf\""},
        {"a C1 control", "\xc2\x85", 40, "\"\\xc2\\x85\""},
        {"four bytes kept whole", "\xf0\x9f\x90\x91", 1, "\"\xf0\x9f\x90\x91\""},
    };
    for (const QuoteCase& c : cases) EXPECT_EQ(QuoteText(c.text, c.maxChars), c.quoted) << c.what;
}

TEST(QuotedText, JsonValuesAreCutOnCharactersAndNeverThrowOnBadBytes) {
    // The opening quote is one of the 10 characters, so 9 two-byte characters remain, which are 18
    // bytes. The closing quote is lost to the cut.
    std::string many;
    for (int i = 0; i < 30; ++i) many += "\xc3\xa9";
    // 30 two-byte characters plus the opening quote: cut at 10 characters.
    EXPECT_EQ(QuoteJson(nlohmann::json(many), 10), "\"" + many.substr(0, 18) + "...");
    // A bad byte becomes the replacement character here, where QuoteText would write it as \xff.
    EXPECT_EQ(QuoteJson(nlohmann::json(std::string("a\xff"))), "\"a\xef\xbf\xbd\"");  // U+FFFD
    EXPECT_EQ(QuoteJson(nlohmann::json::array({1, 2})), "[1,2]");
}

}  // namespace
}  // namespace herd
