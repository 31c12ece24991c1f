#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace herd {

class SceneObject;
class Collider;
class RigidBody;

// One point where two colliders touch. The normal points from the other
// collider toward the one receiving the event; separation is negative while
// they overlap.
struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float separation = 0.0f;
};

// What a collision-begin hook learns about the other side. The pointers are
// valid during the hook only.
struct Collision {
    // The other collider's body's object, else the other collider's object.
    SceneObject* gameObject = nullptr;
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;  // null for a collider without a body
    std::vector<ContactPoint> contacts;
};

}  // namespace herd
