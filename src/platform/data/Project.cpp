#include "platform/data/Project.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/data/JsonFile.h"
#include "platform/log/QuotedText.h"

namespace herd {

using nlohmann::json;

Project::Project() {
    layers_[0] = "Default";
    tags_ = {"Untagged"};
    collide_.fill(0xFFFFFFFFu);
}

int Project::LayerIndex(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (layers_[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& Project::LayerName(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < 32 ? layers_[static_cast<std::size_t>(layer)] : none;
}

void Project::DefineLayer(int layer, std::string name) {
    if (layer >= 0 && layer < 32) layers_[static_cast<std::size_t>(layer)] = std::move(name);
}

bool Project::HasTag(std::string_view tag) const {
    for (const auto& t : tags_)
        if (t == tag) return true;
    return false;
}

void Project::DefineTag(std::string tag) {
    if (!HasTag(tag)) tags_.push_back(std::move(tag));
}

bool Project::LayersCollide(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (collide_[static_cast<std::size_t>(a)] >> b) & 1u;
}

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

    Project project;
    project.assetsDir_ = file.parent_path();
    if (auto it = doc.find("layers"); it != doc.end()) {
        if (!it->is_object()) return fail("layers", "expected an object of layer name: number");
        for (auto& [name, index] : it->items()) {
            if (!index.is_number_integer() || index.get<int>() < 0 || index.get<int>() > 31)
                return fail("layers." + name, "expected a layer number 0..31");
            int layer = index.get<int>();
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
        if (auto s = it->find("fixedStep"); s != it->end()) {
            if (!s->is_number() || s->get<double>() <= 0.0) return fail("physics.fixedStep", "expected a positive number");
            project.fixedStep_ = s->get<float>();
        }
        if (auto r = it->find("raysHitTriggers"); r != it->end()) {
            if (!r->is_boolean()) return fail("physics.raysHitTriggers", "expected true or false");
            project.raysHitTriggers_ = r->get<bool>();
        }
        if (auto g = it->find("gravity"); g != it->end()) {
            if (!g->is_array() || g->size() != 3 || !(*g)[0].is_number() || !(*g)[1].is_number() || !(*g)[2].is_number())
                return fail("physics.gravity", "expected [x, y, z]");
            project.gravity_ = {(*g)[0].get<float>(), (*g)[1].get<float>(), (*g)[2].get<float>()};
        }
    }
    if (auto it = doc.find("render"); it != doc.end()) {
        if (std::string problem = ReadRenderSettings(*it, project.render_); !problem.empty()) {
            error = where + ": " + problem;
            return std::nullopt;
        }
    }
    auto scenes = doc.find("scenes");
    if (scenes == doc.end() || !scenes->is_array()) return fail("scenes", "expected the build list of scene files");
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const json& entry = (*scenes)[i];
        if (!entry.is_string()) return fail("scenes[" + std::to_string(i) + "]", "expected a scene file path");
        std::filesystem::path scenePath = project.assetsDir_ / entry.get<std::string>();
        project.build_.push_back({scenePath.stem().string(), scenePath});
    }
    return project;
}

}  // namespace herd
