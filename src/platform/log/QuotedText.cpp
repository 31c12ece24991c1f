#include "platform/log/QuotedText.h"

#include <cstdio>

namespace herd {

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not one
// (overlong forms, surrogates and values above U+10FFFF count as invalid).
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4                 ? 4
                                                                         : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    unsigned char second = length > 1 ? byte(i + 1) : 0;
    if (lead == 0xE0 && second < 0xA0) return 0;   // overlong
    if (lead == 0xED && second >= 0xA0) return 0;  // surrogate
    if (lead == 0xF0 && second < 0x90) return 0;   // overlong
    if (lead == 0xF4 && second >= 0x90) return 0;  // above U+10FFFF
    return length;
}

std::string ByteEscape(unsigned char c) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02x", c);
    return escape;
}

// One character (or one invalid byte) as it is written; `quote` is escaped too when set.
std::string PrintableCharacter(std::string_view text, std::size_t i, std::size_t length, char quote) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (length == 0) return ByteEscape(c);
    if (length > 1) {
        // C1 controls (U+0080 to U+009F) print nothing sensible either.
        if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return ByteEscape(c) + ByteEscape(static_cast<unsigned char>(text[i + 1]));
        return std::string(text.substr(i, length));
    }
    switch (c) {
        case '\n': return "\\n";
        case '\t': return "\\t";
        case '\r': return "\\r";
        default: break;
    }
    if (quote && c == '\\') return "\\\\";
    if (quote && c == static_cast<unsigned char>(quote)) return std::string("\\") + quote;
    if (c < 0x20 || c == 0x7F) return ByteEscape(c);
    return std::string(1, static_cast<char>(c));
}

std::string Printable(std::string_view text, std::size_t maxChars, char quote) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++chars) {
        if (chars == maxChars) {
            out += "...";
            break;
        }
        std::size_t length = Utf8Length(text, i);
        out += PrintableCharacter(text, i, length, quote);
        i += length == 0 ? 1 : length;
    }
    return out;
}

}  // namespace

std::string PrintableText(std::string_view text, std::size_t maxChars) { return Printable(text, maxChars, 0); }

std::string QuoteText(std::string_view text, std::size_t maxChars) {
    return "\"" + Printable(text, maxChars, '"') + "\"";
}

std::string QuoteJson(const nlohmann::json& value, std::size_t maxChars) {
    // dump() escapes quotes, backslashes and control characters itself; bytes that are
    // not UTF-8 would make it throw, so they come out as U+FFFD here.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++chars) {
        if (chars == maxChars) {
            out += "...";
            break;
        }
        std::size_t length = Utf8Length(text, i);
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool control = length == 0 || c == 0x7F || (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
        out += control ? PrintableCharacter(text, i, length, 0) : std::string(text.substr(i, length));
        i += length == 0 ? 1 : length;
    }
    return out;
}

}  // namespace herd
