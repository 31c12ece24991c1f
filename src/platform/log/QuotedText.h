#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace herd {

// Outside input (file text, names, values, arguments) as a message quotes it: only
// printable characters, cut on a character boundary. One place for it, so no message
// splits a UTF-8 sequence or passes a control byte or an invalid byte to a terminal or
// a report.

// The text as it may appear in a line: control characters and bytes that are not
// UTF-8 become escapes (\n, \t, \x01, \xff); at most `maxChars` characters, then
// "...". Not quoted.
std::string PrintableText(std::string_view text, std::size_t maxChars = 200);

// PrintableText in double quotes, a quote or backslash inside escaped: "Gate\"1".
std::string QuoteText(std::string_view text, std::size_t maxChars = 40);

// A JSON value as its compact text (a string in its JSON quotes), made printable and
// cut the same way.
std::string QuoteJson(const nlohmann::json& value, std::size_t maxChars = 40);

}  // namespace herd
