#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace herd {

namespace {

constexpr int kSegments = 20;  // around a cylinder

// Indices of a grid of (rows + 1) x (columns + 1) vertices starting at `first`.
void AddGridIndices(MeshData& mesh, std::uint32_t first, int rows, int columns) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            std::uint32_t a = first + static_cast<std::uint32_t>(r * (columns + 1) + c);
            std::uint32_t b = a + static_cast<std::uint32_t>(columns + 1);
            mesh.indices.insert(mesh.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

// Any two unit vectors perpendicular to `axis` and to each other.
void Basis(glm::vec3 axis, glm::vec3& u, glm::vec3& v) {
    glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    u = glm::normalize(glm::cross(helper, axis));
    v = glm::cross(axis, u);
}

}  // namespace

void MeshData::AddQuad(glm::vec3 center, glm::vec3 right, glm::vec3 up, glm::vec3 normal) {
    auto first = static_cast<std::uint32_t>(vertices.size());
    for (glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)})
        vertices.push_back({center + right * corner.x + up * corner.y, normal, 0.0f});
    // Wind so the face is front-facing from the side the normal points to.
    bool flip = glm::dot(glm::cross(right, up), normal) > 0.0f;
    if (flip)
        indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 1, first + 3});
    else
        indices.insert(indices.end(), {first, first + 2, first + 1, first + 2, first + 3, first + 1});
}

void MeshData::AddBox(glm::vec3 c, glm::vec3 h, float part) {
    std::size_t before = vertices.size();
    AddQuad(c + glm::vec3(h.x, 0, 0), {0, 0, h.z}, {0, h.y, 0}, {1, 0, 0});
    AddQuad(c - glm::vec3(h.x, 0, 0), {0, 0, h.z}, {0, h.y, 0}, {-1, 0, 0});
    AddQuad(c + glm::vec3(0, h.y, 0), {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0});
    AddQuad(c - glm::vec3(0, h.y, 0), {h.x, 0, 0}, {0, 0, h.z}, {0, -1, 0});
    AddQuad(c + glm::vec3(0, 0, h.z), {h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1});
    AddQuad(c - glm::vec3(0, 0, h.z), {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});
    for (std::size_t i = before; i < vertices.size(); ++i) vertices[i].part = part;
}

void MeshData::AddSphere(glm::vec3 center, float radius, float part, MeshDetail detail) {
    AddCapsule(center, center, radius, part, detail);
}

void MeshData::AddCapsule(glm::vec3 a, glm::vec3 b, float radius, float part, MeshDetail detail) {
    const int rings = std::max(2, detail.rings / 2 * 2);
    const int segments = std::max(3, detail.segments);
    glm::vec3 span = b - a;
    float length = glm::length(span);
    const bool sphere = length <= 1e-6f;
    glm::vec3 axis = !sphere ? span / length : glm::vec3(0, 1, 0);

    glm::vec3 u, v;
    Basis(axis, u, v);
    // Rings from the pole at `a` to the pole at `b`. The equator appears twice, once on each
    // end, and the band between the two copies is the straight middle; a sphere has no
    // middle and keeps one equator. Each pole is one vertex and each ring closes on its first
    // vertex: the vertex stage runs once per vertex, and a person's mesh is drawn by the hundred.
    auto ringVertex = [&](int row, int s) {
        bool lower = row <= rings / 2;
        int ring = lower ? row : row - 1;
        float lat = glm::pi<float>() * (static_cast<float>(ring) / rings - 0.5f);
        float lon = glm::two_pi<float>() * static_cast<float>(s) / segments;
        glm::vec3 n = axis * std::sin(lat) + (u * std::cos(lon) + v * std::sin(lon)) * std::cos(lat);
        vertices.push_back({(lower ? a : b) + n * radius, n, part});
    };
    const int middle = rings / 2;
    const int lastRow = rings + 1;
    std::vector<std::uint32_t> rowStart;  // per row of the full grid; the poles' rows are one vertex
    for (int row = 0; row <= lastRow; ++row) {
        if (sphere && row == middle + 1) {
            rowStart.push_back(rowStart.back());  // the one equator
            continue;
        }
        rowStart.push_back(static_cast<std::uint32_t>(vertices.size()));
        bool pole = row == 0 || row == lastRow;
        for (int s = 0; s < (pole ? 1 : segments); ++s) ringVertex(row, s);
    }
    auto at = [&](int row, int s) {
        bool pole = row == 0 || row == lastRow;
        return rowStart[static_cast<std::size_t>(row)] + (pole ? 0u : static_cast<std::uint32_t>(s % segments));
    };
    // The bands at the poles are fans and a sphere has no middle: no triangle of
    // zero area is drawn, which counts when hundreds of persons share the mesh.
    for (int band = 0; band <= rings; ++band) {
        if (band == middle && sphere) continue;
        for (int s = 0; s < segments; ++s) {
            if (band != 0) indices.insert(indices.end(), {at(band, s), at(band + 1, s), at(band, s + 1)});
            if (band != rings) indices.insert(indices.end(), {at(band, s + 1), at(band + 1, s), at(band + 1, s + 1)});
        }
    }
}

void MeshData::AddCylinder(glm::vec3 center, float radius, float halfHeight) {
    auto first = static_cast<std::uint32_t>(vertices.size());
    for (int side = 0; side < 2; ++side)
        for (int s = 0; s <= kSegments; ++s) {
            float lon = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
            glm::vec3 n(std::cos(lon), 0, std::sin(lon));
            vertices.push_back({center + n * radius + glm::vec3(0, side ? halfHeight : -halfHeight, 0), n, 0.0f});
        }
    AddGridIndices(*this, first, 1, kSegments);
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? halfHeight : -halfHeight;
        glm::vec3 n(0, cap ? 1.0f : -1.0f, 0);
        auto middle = static_cast<std::uint32_t>(vertices.size());
        vertices.push_back({center + glm::vec3(0, y, 0), n, 0.0f});
        for (int s = 0; s <= kSegments; ++s) {
            float lon = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
            vertices.push_back({center + glm::vec3(std::cos(lon) * radius, y, std::sin(lon) * radius), n, 0.0f});
        }
        for (std::uint32_t s = 0; s < kSegments; ++s) {
            if (cap)
                indices.insert(indices.end(), {middle, middle + s + 2, middle + s + 1});
            else
                indices.insert(indices.end(), {middle, middle + s + 1, middle + s + 2});
        }
    }
}

MeshData BuildPrimitive(PrimitiveMesh kind) {
    MeshData mesh;
    switch (kind) {
        case PrimitiveMesh::Box: mesh.AddBox({0, 0, 0}, glm::vec3(0.5f)); break;
        case PrimitiveMesh::Sphere: mesh.AddSphere({0, 0, 0}, 0.5f); break;
        case PrimitiveMesh::Capsule: mesh.AddCapsule({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f); break;
        case PrimitiveMesh::Cylinder: mesh.AddCylinder({0, 0, 0}, 0.5f, 0.5f); break;
        case PrimitiveMesh::Plane: mesh.AddQuad({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0}); break;
        case PrimitiveMesh::Quad: mesh.AddQuad({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1}); break;
    }
    return mesh;
}

MeshData BuildPerson(PersonDetail detail) {
    // Persons come by the hundred and stand small on the screen: a few sides per limb
    // are enough, and the far figure halves them again. The mid figure, for persons a few
    // dozen pixels tall, keeps the near limbs: thin ones are what a coarser figure changes
    // most on the screen. The shadow figure's limbs are three-sided and its head two cones:
    // in a map of a few centimetres a texel, no facet of them shows in the soft shadow.
    const bool near = detail == PersonDetail::Near;
    const bool shadow = detail == PersonDetail::Shadow;
    const bool roundLimbs = near || detail == PersonDetail::Mid;
    const MeshDetail limb = roundLimbs ? MeshDetail{2, 6} : shadow ? MeshDetail{2, 3} : MeshDetail{2, 4};
    const MeshDetail trunk = near ? MeshDetail{4, 10} : MeshDetail{2, 6};
    const MeshDetail head = near ? MeshDetail{4, 10} : shadow ? MeshDetail{2, 6} : MeshDetail{4, 6};
    MeshData mesh;
    auto part = [](PersonPart p) { return static_cast<float>(p); };
    mesh.AddCapsule({-0.11f, 0.1f, 0}, {-0.11f, kHipHeight - 0.05f, 0}, 0.095f, part(PersonPart::LeftLeg), limb);
    mesh.AddCapsule({0.11f, 0.1f, 0}, {0.11f, kHipHeight - 0.05f, 0}, 0.095f, part(PersonPart::RightLeg), limb);
    mesh.AddCapsule({0, 0.98f, 0}, {0, 1.3f, 0}, 0.23f, part(PersonPart::Body), trunk);
    mesh.AddSphere({0, 1.64f, 0}, 0.21f, part(PersonPart::Body), head);
    mesh.AddCapsule({-0.31f, kShoulderHeight, 0}, {-0.34f, 0.95f, 0}, 0.07f, part(PersonPart::LeftArm), limb);
    mesh.AddCapsule({0.31f, kShoulderHeight, 0}, {0.34f, 0.95f, 0}, 0.07f, part(PersonPart::RightArm), limb);
    return mesh;
}

}  // namespace herd
