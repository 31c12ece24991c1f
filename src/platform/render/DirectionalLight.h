#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

// The scene's sun: shines along its object's +z. `ambient` lights every surface
// evenly, so faces turned away from the sun keep their colour, only darker.
class DirectionalLight : public Component {
public:
    static void DeclareFields(FieldList<DirectionalLight>& f) {
        f.Add("color", &DirectionalLight::color)
            .Add("intensity", &DirectionalLight::intensity).Min(0)
            .Add("ambient", &DirectionalLight::ambient)
            .Add("castShadows", &DirectionalLight::castShadows);
    }

    // World direction the light travels in (unit length).
    glm::vec3 Direction() const;

    Color color;
    float intensity = 1.0f;
    Color ambient{0.55f, 0.55f, 0.6f, 1.0f};
    // Casts a shadow map of the opaque scene while the project's render settings turn shadow maps on.
    bool castShadows = true;
};

}  // namespace herd
