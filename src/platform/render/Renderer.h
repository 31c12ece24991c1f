#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

// Base of everything drawn in the world from a material. `enabled` (the
// component's flag) hides it; `material` names a shared material.
class Renderer : public Component {
public:
    // The material shared with other renderers (or this renderer's own copy once made).
    std::shared_ptr<Material> SharedMaterial() const { return material.material; }
    // Shares `material` from now on; a private copy made before is dropped.
    void SetSharedMaterial(std::shared_ptr<Material> shared);
    // This renderer's private material: the first call copies the shared one (or a
    // white default), so changes touch no other renderer; later calls return that copy.
    Material& OwnMaterial();
    bool HasOwnMaterial() const { return ownsMaterial_; }
    // The colour drawn: the material's, white without one.
    Color MaterialColor() const { return material.IsSet() ? material->color : Color{}; }
    bool IsVisible() const { return Enabled() && IsActive(); }

    MaterialRef material;

protected:
    template <class T>
    static void DeclareRendererFields(FieldList<T>& f) {
        f.Add("material", static_cast<MaterialRef T::*>(&Renderer::material));
    }

private:
    bool ownsMaterial_ = false;
};

enum class PrimitiveMesh : std::int32_t { Box, Sphere, Capsule, Cylinder, Plane, Quad };
std::span<const EnumName> EnumNames(PrimitiveMesh);

// A built-in primitive in the object's placement. Unit sizes: box, sphere and
// cylinder span 1 m (capsule 1 m wide, 2 m tall), the plane 10 x 10 m on y = 0
// facing up, the quad 1 x 1 m on z = 0 facing -z (towards a camera looking along +z).
class MeshRenderer : public Renderer {
public:
    static void DeclareFields(FieldList<MeshRenderer>& f);

    PrimitiveMesh mesh = PrimitiveMesh::Box;
};

// The little person: body, head, arms and legs, about 1.8 m tall standing on the
// object's origin and facing its +z. Its limbs swing with the "Speed" of the
// nearest Animator on its object or above it; it casts a round blob shadow.
class SkinnedMeshRenderer : public Renderer {
public:
    static void DeclareFields(FieldList<SkinnedMeshRenderer>& f);

    // Where the run cycle stands (0..1) and how far the limbs swing (0..1).
    float CyclePhase() const;
    float SwingAmount() const;

    bool blobShadow = true;
};

enum class SpriteShape : std::int32_t { Quad, Add, Multiply, Subtract, Divide, Badge };
std::span<const EnumName> EnumNames(SpriteShape);

// A flat sign in the object's x/y plane facing -z: a coloured quad, one of the
// four operation signs, or a round badge. Drawn in `color` times the material's colour.
class SpriteRenderer : public Renderer {
public:
    static void DeclareFields(FieldList<SpriteRenderer>& f);

    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }

    SpriteShape sprite = SpriteShape::Quad;
    Color color;
    glm::vec2 size{1.0f, 1.0f};
    // Set at run time by layout that keeps things readable (0 hides it this frame);
    // multiplies the drawn opacity and leaves `color` to the code that owns it.
    float layoutFade = 1.0f;
};

}  // namespace herd
