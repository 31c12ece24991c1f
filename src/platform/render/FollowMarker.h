#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace herd {

class SceneObject;

// Keeps its object at `offset` (world axes) from `target` and passes that place to
// `material` as the point named `parameter`, so every surface of that material
// can show a highlight there (the ground's patch around the crowd). Moved after
// each frame's movement, so the patch never trails a frame behind.
class FollowMarker : public Component {
public:
    static void DeclareFields(FieldList<FollowMarker>& f);

    void OnCreated() override { Place(); }
    void OnAfterFrame() override { Place(); }
    // A marker that is gone leaves no patch behind in later frames or scenes.
    void OnDeactivated() override { Clear(); }
    void OnDestroyed() override { Clear(); }

    Handle<SceneObject> target;
    glm::vec3 offset{0.0f};
    MaterialRef material;
    std::string parameter;

private:
    void Place();
    void Clear();
};

}  // namespace herd
