/*
 * Holds the enum name tables, the material sharing and the field declarations of the renderer
 * components. A renderer starts on a shared material and switches to a private copy when
 * OwnMaterial is first called. The skinned renderer keeps no animation state and asks an Animator
 * for it.
 */
#include "platform/render/Renderer.h"

#include "platform/render/Animator.h"
#include "platform/scene/SceneObject.h"

namespace herd {

namespace {
// Each number must equal the enumerator's position in PrimitiveMesh, so Capsule is 2 in both;
// reordering the enum means editing this table too.
constexpr EnumName kMeshes[] = {{"Box", 0},   {"Sphere", 1}, {"Capsule", 2},
                                {"Cylinder", 3}, {"Plane", 4},  {"Quad", 5}};
constexpr EnumName kSprites[] = {{"Quad", 0},   {"Add", 1},    {"Multiply", 2},
                                 {"Subtract", 3}, {"Divide", 4}, {"Badge", 5}};
}  // namespace

std::span<const EnumName> EnumNames(PrimitiveMesh) { return kMeshes; }
std::span<const EnumName> EnumNames(SpriteShape) { return kSprites; }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> shared) {
    material.material = std::move(shared);
    // Clearing the flag makes the next OwnMaterial copy again instead of handing out the shared
    // object for editing.
    ownsMaterial_ = false;
}

Material& Renderer::OwnMaterial() {
    if (!ownsMaterial_) {
        material.material = std::make_shared<Material>(material.IsSet() ? *material.material : Material{});
        ownsMaterial_ = true;
    }
    return *material.material;
}

void MeshRenderer::DeclareFields(FieldList<MeshRenderer>& f) {
    DeclareRendererFields(f);
    f.Add("mesh", &MeshRenderer::mesh);
}

void SkinnedMeshRenderer::DeclareFields(FieldList<SkinnedMeshRenderer>& f) {
    DeclareRendererFields(f);
    f.Add("blobShadow", &SkinnedMeshRenderer::blobShadow);
}

float SkinnedMeshRenderer::CyclePhase() const {
    const Animator* animator = Object().GetComponentInParent<Animator>();
    // Without an Animator the phase stays at 0.
    return animator ? animator->CyclePhase() : 0.0f;
}

float SkinnedMeshRenderer::SwingAmount() const {
    const Animator* animator = Object().GetComponentInParent<Animator>();
    return animator ? animator->SwingAmount() : 0.0f;
}

void SpriteRenderer::DeclareFields(FieldList<SpriteRenderer>& f) {
    DeclareRendererFields(f);
    f.Add("sprite", &SpriteRenderer::sprite).Add("color", &SpriteRenderer::color).Add("size", &SpriteRenderer::size).Size();
}

}  // namespace herd
