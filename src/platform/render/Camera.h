#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

class Scene;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// A perspective view from the object's placement along its +z. The view is
// left-handed: +x of the view is the right of the screen and +y its top. Screen
// points are pixels with (0, 0) at the bottom left.
class Camera : public Component {
public:
    static void DeclareFields(FieldList<Camera>& f);

    // The first active, enabled camera with isMain; else the first on an object
    // tagged "MainCamera"; else the first active one; null when there is none.
    static Camera* Main(Scene& scene);
    // The camera Main will pick once the scene's objects are created: for checking a
    // built scene, whose cameras are not active yet.
    static Camera* MainOnceCreated(Scene& scene);
    // The same for a scene check, found once per checked scene.
    static Camera* MainOnceCreated(CheckReport& report);
    // Labels, drawing and obstacles ask for the main camera every frame.
    bool ListedByScene() const override { return true; }

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ViewProjection(glm::vec2 screenSize) const;

    // The ray from the near plane through a pixel, pointing away from the camera.
    Ray ScreenPointToRay(glm::vec2 pixel, glm::vec2 screenSize) const;
    // Pixels from the bottom left; z is the distance in front of the camera along its view axis.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 500.0f;
    bool isMain = false;
    // The sky behind everything: `background` at the top of the screen blending
    // into `horizonColor` at the bottom (give both the same colour for a flat one).
    Color background{0.45f, 0.72f, 0.95f, 1.0f};
    Color horizonColor{0.82f, 0.93f, 1.0f, 1.0f};
};

}  // namespace herd
