/*
 * Holds a game's project settings and loads them from a JSON file. Load fills a local Project that
 * starts from the constructor's defaults and returns it only when the whole file has passed; the
 * first problem ends the load with one message. Layers are 32 numbered slots, each with a name
 * (empty while undefined) and a 32-bit row telling which layers it collides with. The rows are
 * kept symmetric. Layers are read before ignored collisions, because those refer to layers by
 * name.
 */
#include "platform/data/Project.h"

#include <cmath>
#include <cstdint>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/data/AssetName.h"
#include "platform/data/JsonFile.h"
#include "platform/data/ValueParsing.h"
#include "platform/log/QuotedText.h"

namespace herd {

using nlohmann::json;

namespace {

// A key that Load reads must be listed here too: the check for unknown keys runs before the
// reading and would otherwise refuse the file.
const char* const kTopKeys[] = {"layers", "tags", "ignoredCollisions", "physics", "render", "scenes"};
const char* const kPhysicsKeys[] = {"fixedStep", "raysHitTriggers", "gravity", "threads"};

// "" when every key of `object` is one of `keys`, else the place of the first other one
// and what is wrong: a misspelt setting would silently keep its default.
template <std::size_t N>
std::string UnknownKey(const json& object, const std::string& prefix, const char* const (&keys)[N]) {
    for (auto& [name, value] : object.items()) {
        bool known = false;
        for (const char* k : keys) known = known || name == k;
        if (known) continue;
        std::string list;
        for (const char* k : keys) list += std::string(list.empty() ? "" : ", ") + k;
        return prefix + PrintableText(name, 80) + ": unknown key (" + list + ")";
    }
    return {};
}

// A number as the float it is kept in, within [low, high]: a double such as 1e-50 that
// becomes 0 or a denormal as a float is refused, not stored.
std::string ReadFloat(const json& value, float low, float high, float& out) {
    if (!value.is_number()) return "expected a number, got " + QuoteJson(value);
    const float f = value.get<float>();
    // The range test is negated so that a NaN, for which both comparisons are false, would be
    // refused too. Zero is let past the second test because isnormal is false for it as well,
    // while 1e-40 is a nonzero denormal as a float and is refused.
    if (!(f >= low && f <= high) || (f != 0.0f && !std::isnormal(f)))
        return "must be " + FormatNumber(low) + " to " + FormatNumber(high) + ", got " + QuoteJson(value);
    out = f;
    return {};
}

// A whole number as the int it is kept in, within [low, high]: 2.5 or 1e10 is refused.
std::string ReadInt(const json& value, int low, int high, int& out) {
    if (!value.is_number_integer()) return "expected a whole number, got " + QuoteJson(value);
    bool inRange = false;
    // The range is tested in 64 bits before the value is narrowed: 4294967296 would become 0 as an
    // int and pass a range starting at 0. The parser stores numbers without a minus sign as
    // unsigned, so negative bounds are handled separately here instead of being cast to huge
    // unsigned ones.
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
        inRange = (low <= 0 || u >= static_cast<std::uint64_t>(low)) && high >= 0 && u <= static_cast<std::uint64_t>(high);
    } else {
        const std::int64_t i = value.get<std::int64_t>();
        inRange = i >= low && i <= high;
    }
    if (!inRange)
        return "must be " + std::to_string(low) + " to " + std::to_string(high) + ", got " + QuoteJson(value);
    out = value.get<int>();
    return {};
}

}  // namespace

Project::Project() {
    layers_[0] = "Default";
    tags_ = {"Untagged"};
    // Every layer starts out colliding with every layer, itself included, so the file lists only
    // the exceptions.
    collide_.fill(0xFFFFFFFFu);
}

int Project::LayerIndex(std::string_view name) const {
    // Undefined slots hold "", so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (layers_[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& Project::LayerName(int layer) const {
    // The function returns a reference, so the empty answer must be an object that outlives the
    // call.
    static const std::string none;
    return layer >= 0 && layer < 32 ? layers_[static_cast<std::size_t>(layer)] : none;
}

// Replaces the slot's name without a check for an older one, and ignores a number outside 0..31.
// Load looks for a clash itself before calling this.
void Project::DefineLayer(int layer, std::string name) {
    if (layer >= 0 && layer < 32) layers_[static_cast<std::size_t>(layer)] = std::move(name);
}

bool Project::HasTag(std::string_view tag) const {
    for (const auto& t : tags_)
        if (t == tag) return true;
    return false;
}

void Project::DefineTag(std::string tag) {
    // Keeps tags_ free of duplicates, so a file may list "Untagged" again without harm.
    if (!HasTag(tag)) tags_.push_back(std::move(tag));
}

bool Project::LayersCollide(int a, int b) const {
    // Tested before the shift, which is undefined for a negative count or one of 32 and up.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (collide_[static_cast<std::size_t>(a)] >> b) & 1u;
}

// Changes bit b of row a and bit a of row b, so LayersCollide answers the same in either order and
// CollisionMask can return a single row. Turning off 0 and 3 in a new project leaves 0xFFFFFFF7 in
// row 0 and 0xFFFFFFFE in row 3.
void Project::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    auto set = [&](int row, int column) {
        std::uint32_t bit = 1u << column;
        auto& r = collide_[static_cast<std::size_t>(row)];
        r = collide ? (r | bit) : (r & ~bit);
    };
    set(a, b);
    set(b, a);
}

std::uint32_t Project::CollisionMask(int layer) const {
    return layer >= 0 && layer < 32 ? collide_[static_cast<std::size_t>(layer)] : 0u;
}

std::optional<Project> Project::Load(const std::filesystem::path& file, std::string& error) {
    json doc;
    if (!ReadJsonFile(file, doc, error)) return std::nullopt;
    const std::string where = file.string();
    auto fail = [&](const std::string& place, const std::string& what) {
        error = where + ": " + place + ": " + what;
        return std::nullopt;
    };
    if (!doc.is_object()) return fail("top level", "expected an object");
    if (std::string unknown = UnknownKey(doc, "", kTopKeys); !unknown.empty()) {
        // The text from UnknownKey already begins with the place, so it does not go through fail,
        // which would put another one before it.
        error = where + ": " + unknown;
        return std::nullopt;
    }

    Project project;
    project.assetsDir_ = file.parent_path();
    if (auto it = doc.find("layers"); it != doc.end()) {
        if (!it->is_object()) return fail("layers", "expected an object of layer name: number");
        for (auto& [name, index] : it->items()) {
            if (!index.is_number_integer() || index.get<int>() < 0 || index.get<int>() > 31)
                return fail("layers." + name, "expected a layer number 0..31");
            int layer = index.get<int>();
            // Giving a slot the name it already has is accepted, another name is not. Slot 0 is
            // "Default" from the constructor on, so {"Ground": 0} is refused.
            if (!project.layers_[static_cast<std::size_t>(layer)].empty() &&
                project.layers_[static_cast<std::size_t>(layer)] != name)
                return fail("layers." + name, "layer " + std::to_string(layer) + " is already named " +
                                                  QuoteText(project.layers_[static_cast<std::size_t>(layer)]));
            project.DefineLayer(layer, name);
        }
    }
    if (auto it = doc.find("tags"); it != doc.end()) {
        if (!it->is_array()) return fail("tags", "expected a list of tag names");
        for (auto& tag : *it) {
            if (!tag.is_string()) return fail("tags", "expected a list of tag names");
            project.DefineTag(tag.get<std::string>());
        }
    }
    if (auto it = doc.find("ignoredCollisions"); it != doc.end()) {
        if (!it->is_array()) return fail("ignoredCollisions", "expected a list of [layer, layer] pairs");
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& pair = (*it)[i];
            std::string place = "ignoredCollisions[" + std::to_string(i) + "]";
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                return fail(place, "expected a pair of layer names");
            int a = project.LayerIndex(pair[0].get<std::string>());
            int b = project.LayerIndex(pair[1].get<std::string>());
            if (a < 0) return fail(place, "unknown layer " + QuoteText(pair[0].get<std::string>()));
            if (b < 0) return fail(place, "unknown layer " + QuoteText(pair[1].get<std::string>()));
            project.SetLayersCollide(a, b, false);
        }
    }
    if (auto it = doc.find("physics"); it != doc.end()) {
        if (!it->is_object()) return fail("physics", "expected an object");
        if (std::string unknown = UnknownKey(*it, "physics.", kPhysicsKeys); !unknown.empty()) {
            error = where + ": " + unknown;
            return std::nullopt;
        }
        if (auto s = it->find("fixedStep"); s != it->end())
            if (std::string problem = ReadFloat(*s, kMinFixedStep, kMaxFixedStep, project.fixedStep_); !problem.empty())
                return fail("physics.fixedStep", problem);
        if (auto t = it->find("threads"); t != it->end())
            if (std::string problem = ReadInt(*t, 0, kMaxPhysicsThreads, project.physicsThreads_); !problem.empty())
                return fail("physics.threads", problem);
        if (auto r = it->find("raysHitTriggers"); r != it->end()) {
            if (!r->is_boolean()) return fail("physics.raysHitTriggers", "expected true or false");
            project.raysHitTriggers_ = r->get<bool>();
        }
        if (auto g = it->find("gravity"); g != it->end()) {
            if (!g->is_array() || g->size() != 3) return fail("physics.gravity", "expected [x, y, z]");
            // The components are stored one by one. If the second is refused the first has already
            // been written, which does not matter because the local project is then dropped.
            for (std::size_t i = 0; i < 3; ++i)
                if (std::string problem = ReadFloat((*g)[i], -kMaxGravity, kMaxGravity, project.gravity_[static_cast<int>(i)]);
                    !problem.empty())
                    return fail("physics.gravity", problem);
        }
    }
    if (auto it = doc.find("render"); it != doc.end()) {
        if (std::string problem = ReadRenderSettings(*it, project.render_); !problem.empty()) {
            error = where + ": " + problem;
            return std::nullopt;
        }
    }
    auto scenes = doc.find("scenes");
    // This is the one key that must be present, though its list may be empty.
    if (scenes == doc.end() || !scenes->is_array()) return fail("scenes", "expected the build list of scene files");
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const json& entry = (*scenes)[i];
        const std::string place = "scenes[" + std::to_string(i) + "]";
        if (!entry.is_string()) return fail(place, "expected a scene file path");
        // Named relative to the assets folder and inside it, as template names are.
        if (!IsSafeAssetName(entry.get<std::string>()))
            return fail(place, QuoteText(entry.get<std::string>(), 200) +
                                   " is not a file of the assets folder (a relative path without \"..\")");
        // An entry "levels/Farm.json" gets the name "Farm" and its path under the assets folder.
        // Whether the file exists is not checked here. The build list keeps the order of the
        // entries.
        std::filesystem::path scenePath = project.assetsDir_ / entry.get<std::string>();
        project.build_.push_back({scenePath.stem().string(), scenePath});
    }
    return project;
}

}  // namespace herd
