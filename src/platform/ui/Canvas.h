#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

// The root of a screen: elements on its object and below are drawn over the
// world, in scene order (later ones on top).
class Canvas : public Component {
public:
    static void DeclareFields(FieldList<Canvas>& f) {
        f.Add("referenceSize", &Canvas::referenceSize).Size();
    }

    // Pixels of the screen per layout pixel: screen height / referenceSize.y, or 1
    // when no reference size is set. Lets one layout fit every window height.
    float Scale(glm::vec2 screen) const {
        return referenceSize.y > 0.0f ? screen.y / referenceSize.y : 1.0f;
    }

    // The screen size the layout's offsets and sizes were written for; [0, 0] = real pixels.
    glm::vec2 referenceSize{0.0f, 0.0f};
};

}  // namespace herd
