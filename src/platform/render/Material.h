#pragma once

#include <memory>
#include <string>

#include "platform/scene/Fields.h"

namespace herd {

// How a surface is drawn. Materials are shared by name from assets/materials.json;
// a renderer that wants its own colour asks for its own copy (Renderer::OwnMaterial).
struct Material {
    std::string name;
    Color color;
    // Drawn in its flat colour, without the light's shading.
    bool unlit = false;
};

// A scene-file field naming a shared material ("material": "Person"). Empty when
// the field was not set or was null.
struct MaterialRef {
    std::shared_ptr<Material> material;

    bool IsSet() const { return material != nullptr; }
    Material* operator->() const { return material.get(); }
};

template <>
struct CustomField<MaterialRef> {
    static constexpr const char* name = "material";
    static CustomFieldParser Parser();
};

}  // namespace herd
