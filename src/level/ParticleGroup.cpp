/*
 * Reads a list of particle groups from scene JSON into a component's vector. The parser works in
 * two steps: it checks the whole value, then sizes the list and hands each path to the context,
 * whose callback fills in the handle later. A shared stamp ties those late callbacks to the list
 * they were made for. An empty string returned means success, other text is the error.
 */
#include "level/ParticleGroup.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/SceneObject.h"

namespace herd {

namespace {

constexpr const char* kForm = "expected {\"p1\": path or null, \"p2\": path or null}";

}  // namespace

CustomFieldParser CustomField<std::vector<ParticleGroup>>::Parser() {
    return [](void* member, const nlohmann::json& value, const FieldContext& context) -> std::string {
        if (!value.is_array()) return std::string("expected a list of particle groups, each ") + kForm;
        // Checking everything before the member is touched means a malformed entry leaves the old
        // list as it was.
        for (std::size_t i = 0; i < value.size(); ++i) {
            const nlohmann::json& entry = value[i];
            const std::string where = "[" + std::to_string(i) + "]: ";
            if (!entry.is_object()) return where + kForm;
            for (auto& [key, v] : entry.items()) {
                if (key != "p1" && key != "p2") return where + "unknown key \"" + key + "\" (p1, p2)";
                if (!v.is_string() && !v.is_null()) return where + key + ": expected an object path or null";
            }
        }
        auto& list = *static_cast<std::vector<ParticleGroup>*>(member);
        // Stamps compare by address, not by the 0 they hold. Each callback keeps its stamp alive,
        // so a later list cannot be given the same address.
        const auto stamp = std::make_shared<const int>(0);
        list.assign(value.size(), ParticleGroup{{}, {}, stamp});
        bool namesObjects = false;
        for (const nlohmann::json& entry : value)
            for (const char* key : {"p1", "p2"})
                if (entry.contains(key) && entry[key].is_string()) namesObjects = true;
        // A list that is empty or holds just nulls is complete here and needs no scene to resolve
        // paths in.
        if (!namesObjects) return {};
        if (!context.referToObject) return "object paths can only be read within a scene";
        // The paths resolve once the whole tree exists; by then a later value for the same
        // field (an instance's override) may have replaced this list, stamp and all.
        for (std::size_t i = 0; i < value.size(); ++i)
            for (const char* key : {"p1", "p2"}) {
                // An absent key is read as null, because indexing a const JSON object with a
                // missing key is not allowed.
                const nlohmann::json& path = value[i].contains(key) ? value[i][key] : nlohmann::json();
                if (!path.is_string()) continue;
                const bool first = std::string(key) == "p1";
                // The callback holds the vector's own address, so the member must stay in place
                // until the paths resolve.
                context.referToObject(path.get<std::string>(), [&list, i, first, stamp](SceneObject& target) {
                    if (i >= list.size() || list[i].filledBy != stamp) return;
                    (first ? list[i].p1 : list[i].p2) = HandleOf(target.GetComponent<ParticleSystem>());
                });
            }
        return {};
    };
}

}  // namespace herd
