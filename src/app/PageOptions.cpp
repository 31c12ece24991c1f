/*
 * Reads the query part of the page's address into a PageOptions. ParsePageQuery cuts the text into
 * name and value pairs, decodes them, and lets a QueryReader check the values of the names it
 * knows. The reader shares the caller's error string, which is also the failure flag: once it
 * holds text, the loop ends and no options are returned.
 */
#include "app/PageOptions.h"

#include <charconv>
#include <filesystem>

#include "platform/log/QuotedText.h"

namespace herd {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%2F" and "+" as a browser writes them in a query; a broken escape stays as it is.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            // For "%2F" this is 2 * 16 + 15 = 47, the slash.
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

class QueryReader {
public:
    explicit QueryReader(std::string& error) : error_(error) {}

    std::optional<long long> Integer(const std::string& name, const std::string& text, long long min, long long max) {
        long long value = 0;
        // from_chars takes no leading space or plus sign and reports overflow in ec. The end check
        // refuses trailing text, so "12x" fails, as does an empty value.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
            Fail(name + " expects a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got " +
                 QuoteText(text));
            return std::nullopt;
        }
        return value;
    }

    // A relative path inside the assets folder: no root, no "..".
    std::optional<std::string> AssetPath(const std::string& name, const std::string& text) {
        const std::filesystem::path path(text);
        // The test looks at the path's text alone, part by part: "a/../b" is refused although it
        // would end up inside, while "a..b" is an ordinary name.
        bool inside = !text.empty() && path.is_relative() && !path.has_root_name();
        for (const auto& part : path)
            if (part == "..") inside = false;
        if (!inside) {
            Fail(name + " expects a file inside the game's assets (e.g. scenes/samples/crowd300.json), got " +
                 QuoteText(text));
            return std::nullopt;
        }
        return text;
    }

    // The first failure is kept; later ones do not overwrite it.
    void Fail(const std::string& line) {
        if (error_.empty()) error_ = "the page's address: " + line;
    }
    bool Failed() const { return !error_.empty(); }

private:
    std::string& error_;
};

}  // namespace

// autoplaySeed does not count, so autoplay alone still runs on the player's save.
bool PageOptions::IsDesignerRun() const {
    return start.level || !start.sceneFile.empty() || fps || startGameAt || frames || measureFrom;
}

std::optional<PageOptions> ParsePageQuery(const std::string& query, const std::string& assetsDir, std::string& error) {
    // Text left over from an earlier call would read as a failure.
    error.clear();
    PageOptions o;
    QueryReader reader(error);
    std::string rest = !query.empty() && query.front() == '?' ? query.substr(1) : query;
    while (!rest.empty() && !reader.Failed()) {
        // Pairs are split before decoding, so an encoded "%26" or "%3D" stays part of its value.
        // Without an '&', npos makes substr take all that is left.
        const std::size_t amp = rest.find('&');
        const std::string pair = rest.substr(0, amp);
        rest = amp == std::string::npos ? std::string() : rest.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        const std::string name = Unescape(pair.substr(0, eq));
        // A name without '=' gets an empty value, which the known options refuse.
        const std::string value = eq == std::string::npos ? std::string() : Unescape(pair.substr(eq + 1));
        if (name == "autoplay") {
            if (auto v = reader.Integer(name, value, 0, INT32_MAX)) o.autoplaySeed = static_cast<std::int32_t>(*v);
        } else if (name == "level") {
            if (auto v = reader.Integer(name, value, 1, INT32_MAX)) o.start.level = static_cast<int>(*v);
        } else if (name == "scene") {
            if (auto v = reader.AssetPath(name, value)) o.start.sceneFile = std::filesystem::path(assetsDir) / *v;
        } else if (name == "fps") {
            if (auto v = reader.Integer(name, value, 1, 1000)) o.fps = static_cast<int>(*v);
        } else if (name == "start-game-at") {
            o.startGameAt = reader.Integer(name, value, 0, 100'000'000);
        } else if (name == "frames") {
            o.frames = reader.Integer(name, value, 0, 100'000'000);
        } else if (name == "measure") {
            o.measureFrom = reader.Integer(name, value, 0, 100'000'000);
        }
    }
    // Checked after the loop, so the order of the two in the query does not matter.
    if (!reader.Failed() && o.start.level && !o.start.sceneFile.empty()) reader.Fail("give level or scene, not both");
    if (reader.Failed()) return std::nullopt;
    return o;
}

}  // namespace herd
