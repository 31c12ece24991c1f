#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/scene/Fields.h"

namespace herd {

// A soft light patch on a surface around a point the game passes in by name
// (a FollowMarker's place): full `color` (alpha = strength) at the point, fading
// out to nothing at `radius` metres.
struct MaterialHighlight {
    std::string parameter;
    float radius = 5.0f;
    Color color{1.0f, 1.0f, 1.0f, 0.3f};
};

// How a surface is drawn. Materials are shared by name from assets/materials.json;
// a renderer that wants its own colour asks for its own copy (Renderer::OwnMaterial).
struct Material {
    std::string name;
    Color color;
    // Drawn in its flat colour, without the light's shading.
    bool unlit = false;
    std::optional<MaterialHighlight> highlight;

    // Named points passed in while the game runs (not read from the file).
    void SetVector(const std::string& parameter, glm::vec3 value) { vectors_[parameter] = value; }
    void ClearVector(std::string_view parameter) {
        if (auto it = vectors_.find(parameter); it != vectors_.end()) vectors_.erase(it);
    }
    const glm::vec3* FindVector(std::string_view parameter) const {
        auto it = vectors_.find(parameter);
        return it == vectors_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, glm::vec3, std::less<>> vectors_;
};

// A scene-file field naming a shared material ("material": "Person"). Empty when
// the field was not set or was null.
struct MaterialRef {
    std::shared_ptr<Material> material;

    bool IsSet() const { return material != nullptr; }
    Material* operator->() const { return material.get(); }
    // The same shared material.
    friend bool operator==(const MaterialRef&, const MaterialRef&) = default;
};

template <>
struct CustomField<MaterialRef> {
    static constexpr const char* name = "material";
    static CustomFieldParser Parser();
};

}  // namespace herd
