/*
 * Reads a JSON object into render settings through tables that pair each key name with a function
 * reading one value into one field. ReadObject walks the JSON fields, looks each up in its table
 * and stops at the first problem; a nested object is itself a key whose function calls ReadObject
 * with another table. Everything is read into a copy of the caller's settings, which replaces the
 * original only when no problem came back.
 */
#include "platform/data/RenderSettings.h"

#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/data/ValueParsing.h"
#include "platform/log/QuotedText.h"

namespace herd {

using nlohmann::json;

namespace {

// One key of an object: reads its value or says what is wrong with it.
struct Key {
    const char* name;
    // Returns an empty string when the value was read, otherwise the problem without its path,
    // unless the value is an object whose reader has already put the path in front.
    std::function<std::string(const json&)> read;
};

std::string ReadBool(const json& v, bool& out) {
    if (!v.is_boolean()) return "expected true or false, got " + DescribeJson(v);
    out = v.get<bool>();
    return {};
}

std::string ReadNumber(const json& v, float& out, double min, double max) {
    if (!v.is_number()) return "expected a number, got " + DescribeJson(v);
    double d = v.get<double>();
    // Tested as a negated "in range" so that NaN, which fails both comparisons, is refused as
    // well.
    if (!(d >= min && d <= max)) return "must be " + FormatNumber(min) + " to " + FormatNumber(max) + ", got " + QuoteJson(v);
    out = static_cast<float>(d);
    return {};
}

std::string ReadInteger(const json& v, int& out, int min, int max) {
    // A value written as 1024.0 is stored as floating point, so it is refused here although it is
    // whole.
    if (!v.is_number_integer()) return "expected a whole number, got " + DescribeJson(v);
    // An unsigned value above the signed 64-bit range would turn negative when read as int64_t, so
    // it is compared as unsigned first. The cast needs `max` to be zero or more.
    bool huge = v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(max);
    if (huge || v.get<std::int64_t>() < min || v.get<std::int64_t>() > max)
        return "must be " + std::to_string(min) + " to " + std::to_string(max) + ", got " + QuoteJson(v);
    out = static_cast<int>(v.get<std::int64_t>());
    return {};
}

std::string ReadColor(const json& v, Color& out) {
    return ParseColor(v, out);
}

std::string ReadObject(const json& value, const std::string& place, const std::vector<Key>& keys) {
    if (!value.is_object()) return place + ": expected an object, got " + DescribeJson(value);
    for (auto& [name, field] : value.items()) {
        const Key* key = nullptr;
        for (const Key& k : keys)
            if (name == k.name) key = &k;
        if (!key) {
            std::string known;
            for (const Key& k : keys) known += std::string(known.empty() ? "" : ", ") + k.name;
            return place + "." + PrintableText(name, 80) + ": unknown key (" + known + ")";
        }
        // A nested problem such as "render.outline.width: must be 0 to 32, got 40" already starts
        // with "render." and passes through unchanged; a bare "must be 0 to 32, got 40" gets its
        // place and key added.
        if (std::string problem = key->read(field); !problem.empty())
            return problem.starts_with(place + ".") ? problem : place + "." + name + ": " + problem;
    }
    return {};
}

}  // namespace

std::string ReadRenderSettings(const json& value, RenderSettings& out) {
    RenderSettings s = out;
    OutlineSettings& o = s.outline;
    ShadowSettings& sh = s.shadows;
    const std::vector<Key> outline = {
        {"enabled", [&](const json& v) { return ReadBool(v, o.enabled); }},
        {"width", [&](const json& v) { return ReadNumber(v, o.width, 0, 32); }},
        {"color", [&](const json& v) { return ReadColor(v, o.color); }},
        {"depthThreshold", [&](const json& v) { return ReadNumber(v, o.depthThreshold, 0.001, 10); }},
        {"normalThreshold", [&](const json& v) { return ReadNumber(v, o.normalThreshold, 0.001, 2); }},
        {"colorThreshold", [&](const json& v) { return ReadNumber(v, o.colorThreshold, 0.001, 2); }},
    };
    const std::vector<Key> shadows = {
        {"enabled", [&](const json& v) { return ReadBool(v, sh.enabled); }},
        {"resolution",
         [&](const json& v) { return ReadInteger(v, sh.resolution, kMinShadowResolution, kMaxShadowResolution); }},
        {"distance", [&](const json& v) { return ReadNumber(v, sh.distance, 1, 1000); }},
    };
    // The lambdas hold the two tables above and `s` by reference, so these must stay alive until
    // ReadObject returns.
    const std::vector<Key> top = {
        {"outline", [&](const json& v) { return ReadObject(v, "render.outline", outline); }},
        {"depthNormals", [&](const json& v) { return ReadBool(v, s.depthNormals); }},
        {"shadows", [&](const json& v) { return ReadObject(v, "render.shadows", shadows); }},
    };
    std::string problem = ReadObject(value, "render", top);
    if (problem.empty()) out = s;
    return problem;
}

}  // namespace herd
