#pragma once

#include <functional>

#include <glm/glm.hpp>

namespace herd {

class Component;

// Obstacles and enemies that take a person from the player crowd say so here, so that
// what answers a hit (a camera shake, a vibration) can listen without the level
// elements knowing it. It sits beside the game's events, which stay as they are.
// A listener is held with its owner's handle and skipped once the owner is gone.
class CrowdHit {
public:
    using Listener = std::function<void(glm::vec3 where)>;

    static void Listen(Component& owner, Listener listener);
    static void StopListening(const Component& owner);
    // A person of the player crowd was taken at `where`.
    static void Raise(glm::vec3 where);
};

}  // namespace herd
