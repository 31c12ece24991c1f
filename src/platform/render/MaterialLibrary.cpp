/*
 * Turns the materials file into named, shared material objects and resolves the material names in
 * scene fields to them. A field's parser asks for the project's library, which comes from a
 * process-wide cache or is parsed anew, and then looks up the name. Fields naming the same
 * material in one loaded library therefore hold the same object, so a point set through one is
 * seen through the others. Errors travel up as text, each level putting its own key in front.
 */
#include "platform/render/MaterialLibrary.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/data/ValueParsing.h"
#include "platform/data/JsonFile.h"
#include "platform/data/Project.h"
#include "platform/log/QuotedText.h"

namespace herd {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string ParseHighlight(const json& value, MaterialHighlight& out) {
    if (!value.is_object())
        return "expected {\"parameter\": name, \"radius\": metres, \"color\": [r, g, b, a]}, got " +
               DescribeJson(value);
    // Filled apart from the output, which stays untouched on an error. Keys left out keep the
    // struct's defaults, such as a radius of 5.
    MaterialHighlight h;
    for (auto& [key, field] : value.items()) {
        std::string problem;
        if (key == "parameter") {
            if (!field.is_string() || field.get<std::string>().empty())
                problem = "expected the name of a parameter, got " + DescribeJson(field);
            else
                h.parameter = field.get<std::string>();
        } else if (key == "radius") {
            problem = ParseNumber(field, h.radius);
            // Written as a negated range so that a NaN, which fails every comparison, is refused
            // as well.
            if (problem.empty() && !(h.radius > 0.0f && h.radius <= 1000.0f))
                problem = "must be above 0 and at most 1000, got " + QuoteJson(field);
        } else if (key == "color") {
            problem = ParseColor(field, h.color);
        } else {
            problem = "unknown key of a highlight (parameter, radius, color)";
        }
        if (!problem.empty()) return "." + key + ": " + problem;
    }
    // The one key that has to be present, since the highlight's point is found by this name.
    if (h.parameter.empty()) return ".parameter: not set";
    out = h;
    return {};
}

std::string ParseMaterial(const json& value, Material& material) {
    if (!value.is_object()) return "expected {\"color\": [r, g, b, a]}, got " + DescribeJson(value);
    for (auto& [key, field] : value.items()) {
        std::string problem;
        if (key == "color")
            problem = ParseColor(field, material.color);
        else if (key == "unlit")
            problem = field.is_boolean() ? std::string() : "expected true or false, got " + DescribeJson(field);
        else if (key == "highlight") {
            MaterialHighlight highlight;
            problem = ParseHighlight(field, highlight);
            // A problem inside the highlight already starts with its own ".key", so the paths join
            // to ".highlight.radius: ..."; one about the whole value gets a colon instead.
            if (!problem.empty()) return ".highlight" + (problem.front() == '.' ? problem : ": " + problem);
            material.highlight = highlight;
        } else
            problem = "unknown key of a material (color, unlit, highlight)";
        if (!problem.empty()) return "." + key + ": " + problem;
        // Read only after the type check has passed, because get<bool> throws on any other JSON
        // type.
        if (key == "unlit") material.unlit = field.get<bool>();
    }
    return {};
}

}  // namespace

std::shared_ptr<MaterialLibrary> MaterialLibrary::Parse(const json& doc, const std::string& fileName,
                                                        std::string& error) {
    if (!doc.is_object()) {
        error = fileName + ": top level: expected {\"Name\": {\"color\": [r, g, b, a]}, ...}";
        return nullptr;
    }
    auto library = std::make_shared<MaterialLibrary>();
    library->fileName_ = fileName;
    for (auto& [name, value] : doc.items()) {
        auto material = std::make_shared<Material>();
        material->name = name;
        std::string problem = ParseMaterial(value, *material);
        if (!problem.empty()) {
            error = fileName + ": " + name + (problem.front() == '.' ? problem : ": " + problem);
            return nullptr;
        }
        library->materials_.emplace(name, std::move(material));
    }
    return library;
}

fs::path MaterialLibrary::FileOf(const Project& project) { return project.AssetsDir() / "materials.json"; }

std::shared_ptr<MaterialLibrary> MaterialLibrary::ForProject(const Project& project, std::string& error) {
    struct Cached {
        fs::file_time_type stamp;
        std::shared_ptr<MaterialLibrary> library;
    };
    static std::mutex mutex;
    static std::map<fs::path, Cached> cache;

    fs::path file = FileOf(project);
    std::error_code ec;
    // This empty library is not cached, so a file created later is picked up by the next call.
    if (!fs::exists(file, ec)) {
        auto empty = std::make_shared<MaterialLibrary>();
        empty->fileName_ = file.string();
        return empty;
    }
    fs::file_time_type stamp = fs::last_write_time(file, ec);
    // Held through reading and parsing, so two threads asking at once share one library instead of
    // each building their own.
    std::lock_guard lock(mutex);
    // Any difference in the time stamp counts as a change, an older one included.
    if (auto it = cache.find(file); it != cache.end() && it->second.stamp == stamp) return it->second.library;
    json doc;
    // A failure leaves the cache as it was, so a broken file is read again on each call until it
    // parses.
    if (!ReadJsonFile(file, doc, error)) return nullptr;
    std::shared_ptr<MaterialLibrary> library = Parse(doc, file.string(), error);
    if (!library) return nullptr;
    // Replaces the library of an older stamp. Fields that already hold its materials keep them
    // alive through their shared pointers and do not switch to the new ones.
    cache[file] = Cached{stamp, library};
    return library;
}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

CustomFieldParser CustomField<MaterialRef>::Parser() {
    return [](void* member, const json& value, const FieldContext& context) -> std::string {
        auto& ref = *static_cast<MaterialRef*>(member);
        // An explicit null clears the field, while each error below returns before the field is
        // changed.
        if (value.is_null()) {
            ref.material.reset();
            return {};
        }
        if (!value.is_string()) return "expected a material name, got " + DescribeJson(value);
        std::string error;
        std::shared_ptr<MaterialLibrary> library = MaterialLibrary::ForProject(context.project, error);
        if (!library) return error;
        std::shared_ptr<Material> material = library->Find(value.get<std::string>());
        if (!material)
            return "unknown material " + QuoteText(value.get<std::string>()) + " (materials come from " +
                   library->FileName() + ")";
        ref.material = std::move(material);
        return {};
    };
}

}  // namespace herd
