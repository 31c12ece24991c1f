#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace herd {

class Collider;
class RigidBody;
class SceneObject;

// One point of a contact, in world space. The normal points from the other
// collider towards the receiver; a negative separation is a penetration depth.
struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float separation = 0.0f;
};

// What a receiver of a collision-begin event is told about the other side.
// The pointers are valid during the callback only.
struct Collision {
    SceneObject* gameObject = nullptr;  // the other collider's object (its body's object)
    Collider* collider = nullptr;       // the other collider
    RigidBody* rigidbody = nullptr;     // the other collider's body, or null
    std::vector<ContactPoint> contacts;
};

}  // namespace herd
