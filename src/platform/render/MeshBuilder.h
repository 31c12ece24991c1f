#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Renderer.h"

namespace herd {

// One vertex of a built-in mesh. `part` names the rigid piece a vertex belongs
// to, so the person's limbs can swing in the vertex stage.
struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    float part = 0.0f;
};

// The person's pieces, and where the limbs turn.
enum class PersonPart : int { Body = 0, LeftArm = 1, RightArm = 2, LeftLeg = 3, RightLeg = 4 };
inline constexpr float kShoulderHeight = 1.38f;
inline constexpr float kHipHeight = 0.88f;
inline constexpr float kPersonHeight = 1.85f;

// How smooth a round shape is: rings from pole to pole, segments around.
struct MeshDetail {
    int rings = 12;
    int segments = 20;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside

    void AddBox(glm::vec3 center, glm::vec3 half, float part = 0.0f);
    void AddSphere(glm::vec3 center, float radius, float part = 0.0f, MeshDetail detail = MeshDetail());
    // A cylinder with round ends between two points.
    void AddCapsule(glm::vec3 a, glm::vec3 b, float radius, float part = 0.0f, MeshDetail detail = MeshDetail());
    void AddCylinder(glm::vec3 center, float radius, float halfHeight);
    // A flat rectangle; `normal` is the side it faces.
    void AddQuad(glm::vec3 center, glm::vec3 right, glm::vec3 up, glm::vec3 normal);
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

MeshData BuildPrimitive(PrimitiveMesh mesh);
// The little person: about 1.85 m tall, standing on the origin, facing +z. Near is
// for persons that stand large on the screen; mid, two thirds of the triangles, for
// near ones that stand small on a small screen; far, about half, for the distant
// ones; shadow, coarser still, only casts into the shadow map, where a limb is a
// texel or two wide.
enum class PersonDetail : int { Near, Mid, Far, Shadow };
MeshData BuildPerson(PersonDetail detail = PersonDetail::Near);

}  // namespace herd
