/*
 * Flattens a scene into a DrawList, the plain data a frame is drawn from. The main camera is read
 * first, then a walk over the objects sorts their components into opaque batches, transparent
 * meshes, sprites, labels, particles and screen elements. A last step adds the labels, hands over
 * the opaque batches and orders whatever blends from far to near. Without a camera the list is
 * still filled, with hasCamera left as it was and depths measured along +z.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/UIImage.h"

namespace herd {

namespace {

constexpr float kShadowRadius = 0.45f;
// The limbs' largest turn at full swing, in radians.
constexpr float kLimbSwing = 0.7f;

// The cos and sin of the limbs' turn at a point of the run cycle: one angle per person,
// which the vertex stage applies to every limb vertex.
glm::vec2 LimbTurn(float phase, float swing) {
    // At phase 0.25 and swing 1 the sine is 1, so the angle is the full 0.7 radians; at phase 0.75
    // it is -0.7, and a swing of 0 gives (1, 0), no turn.
    float angle = std::sin(glm::two_pi<float>() * phase) * swing * kLimbSwing;
    return {std::cos(angle), std::sin(angle)};
}

glm::vec4 ToVec(Color c) { return {c.r, c.g, c.b, c.a}; }
glm::vec4 Tint(Color a, Color b) { return ToVec(a) * ToVec(b); }

// A see-through mesh held back until the walk ends; depth stays 0 until SortTransparent fills it
// in.
struct TransparentMesh {
    MeshKind mesh;
    bool unlit;
    MeshInstance instance;
    float depth;
};

// Collects one frame's list. Begin must run before Visit, since the choice of person mesh reads
// the camera, and Finish must run last and once, as it moves the opaque batches out. It keeps a
// reference to the list and raw pointers to labels, so both have to outlive it.
class Gatherer {
public:
    Gatherer(DrawList& list, glm::vec2 screen) : list_(list), screen_(screen) {}

    void Visit(const SceneObject& object) {
        for (const auto& c : object.Components()) {
            if (!c->IsAlive() || !c->IsActive() || !c->Enabled()) continue;
            Component* component = c.get();
            if (auto* r = dynamic_cast<MeshRenderer*>(component)) AddMesh(static_cast<MeshKind>(r->mesh), *r, {});
            else if (auto* p = dynamic_cast<SkinnedMeshRenderer*>(component)) AddPerson(*p);
            else if (auto* s = dynamic_cast<SpriteRenderer*>(component)) AddSprite(*s);
            else if (auto* t = dynamic_cast<TextLabel*>(component)) labels_.push_back(t);
            else if (auto* ps = dynamic_cast<ParticleSystem*>(component)) ps->CollectParticles(list_.particles);
            else if (auto* l = dynamic_cast<DirectionalLight*>(component)) AddLight(*l);
            else if (auto* e = dynamic_cast<ScreenElement*>(component)) AddScreenElement(*e);
        }
    }

    // The persons' detail, labels and sorting need the camera: it is read before the walk.
    void Begin(Scene& scene) {
        if (Camera* camera = Camera::Main(scene)) UseCamera(*camera);
    }

    void Finish() {
        // Labels must be in the list before SortTransparent, which orders them by depth.
        for (TextLabel* label : labels_) AddLabel(*label);
        // Persons first: they stand on the ground and hide part of it, and the rasteriser skips
        // the shading of what lies behind what it has drawn already.
        for (bool persons : {true, false})
            for (MeshBatch& batch : opaque_)
                if (!batch.instances.empty() && IsPerson(batch.mesh) == persons) list_.opaque.push_back(std::move(batch));
        SortTransparent();
    }

private:
    // Signed distance along the view axis, not the straight-line distance: negative behind the
    // camera, and equal for objects side by side in a plane facing it.
    float DepthOf(const glm::vec3& p) const { return glm::dot(p - list_.cameraPosition, cameraForward_); }

    void UseCamera(const Camera& camera) {
        list_.hasCamera = true;
        list_.view = camera.ViewMatrix();
        list_.projection = camera.ProjectionMatrix(screen_.y > 0 ? screen_.x / screen_.y : 1.0f);
        list_.cameraPosition = camera.GetTransform().Position();
        list_.cameraRotation = glm::mat3_cast(camera.GetTransform().Rotation());
        // The third column of a rotation matrix is where it sends +z, the direction the camera
        // looks.
        cameraForward_ = list_.cameraRotation[2];
        list_.nearClip = camera.nearClip;
        list_.farClip = camera.farClip;
        list_.skyTop = ToVec(camera.background);
        list_.skyBottom = ToVec(camera.horizonColor);
        personMidDistance_ = PersonMidDistance(camera.fieldOfView, screen_.y);
    }

    void AddLight(const DirectionalLight& light) {
        if (lightSeen_) return;  // the first light of the scene is its sun
        lightSeen_ = true;
        list_.lightDirection = light.Direction();
        list_.lightColor = glm::vec3(ToVec(light.color)) * light.intensity;
        list_.ambient = glm::vec3(ToVec(light.ambient));
        list_.lightCastsShadows = light.castShadows;
    }

    void AddMesh(MeshKind mesh, const Renderer& r, glm::vec2 motion) {
        MeshInstance instance{r.GetTransform().LocalToWorld(), ToVec(r.MaterialColor()), motion};
        bool unlit = r.material.IsSet() && r.material->unlit;
        if (r.material.IsSet() && r.material->highlight) AddHighlight(*r.material.material, instance);
        // Alpha is tested on the material colour of each renderer, so meshes of one kind can end
        // up in both the opaque and the transparent lists.
        if (instance.color.a < 1.0f) {
            transparent_.push_back({mesh, unlit, instance, 0.0f});
            return;
        }
        // A negative determinant means an odd number of axes is flipped, which reverses the
        // winding of the triangles, so such instances get a batch of their own.
        bool mirrored = glm::determinant(glm::mat3(instance.model)) < 0.0f;
        // Four slots per mesh kind: lit or unlit, plain or mirrored. Kind 2, unlit and mirrored,
        // lands in slot 2 * 4 + 2 + 1 = 11. A new variant needs a larger factor here and in the
        // size of opaque_.
        MeshBatch& batch = opaque_[static_cast<int>(mesh) * 4 + (unlit ? 2 : 0) + (mirrored ? 1 : 0)];
        batch.mesh = mesh;
        batch.unlit = unlit;
        batch.mirrored = mirrored;
        // One highlighted instance flags the whole batch; the others keep a radius of 0 in
        // highlight.w unless they have a patch themselves.
        batch.highlighted = batch.highlighted || instance.highlight.w > 0.0f;
        batch.instances.push_back(instance);
    }

    static void AddHighlight(const Material& material, MeshInstance& instance) {
        const MaterialHighlight& h = *material.highlight;
        const glm::vec3* at = material.FindVector(h.parameter);
        if (!at) return;  // nothing passed in yet: no patch
        instance.highlight = glm::vec4(*at, h.radius);
        instance.highlightColor = ToVec(h.color);
    }

    void AddPerson(const SkinnedMeshRenderer& person) {
        const Transform& t = person.GetTransform();
        // Mirrored persons have negative scale; the absolute value keeps their size and shadow
        // radius positive.
        glm::vec3 scale = glm::abs(t.LossyScale());
        AddMesh(PersonMeshAt(t.Position(), std::max({scale.x, scale.y, scale.z})), person,
                LimbTurn(person.CyclePhase(), person.SwingAmount()));
        if (!person.blobShadow) return;
        // The blob lies flat, so height does not count: a scale of (2, 3, 1) gives a radius of
        // 0.45 * 2 = 0.9.
        list_.shadows.push_back(glm::vec4(t.Position(), kShadowRadius * std::max(scale.x, scale.z)));
    }

    // Picks the detail by distance, comparing squares to spare a square root. Both limits grow
    // with the person's size, so one twice as large keeps its detail twice as far out. The far
    // limit is tested first, so a mid distance at or beyond it never selects the mid mesh.
    MeshKind PersonMeshAt(glm::vec3 position, float size) const {
        if (!list_.hasCamera) return MeshKind::Person;
        glm::vec3 away = position - list_.cameraPosition;
        float squared = glm::dot(away, away);
        float far = kPersonFarDistance * size;
        if (squared > far * far) return MeshKind::PersonFar;
        float mid = personMidDistance_ * size;
        return squared > mid * mid ? MeshKind::PersonMid : MeshKind::Person;
    }

    void AddSprite(const SpriteRenderer& sprite) {
        glm::mat4 model = glm::scale(sprite.GetTransform().LocalToWorld(), glm::vec3(sprite.size, 1.0f));
        glm::vec4 color = Tint(sprite.color, sprite.MaterialColor());
        color.a *= sprite.layoutFade;
        // The last value is the depth, set in SortTransparent.
        list_.sprites.push_back({model, color, static_cast<float>(sprite.sprite),
                                 0.0f});
    }

    void AddLabel(const TextLabel& label) {
        if (label.text.empty()) return;
        const Transform& t = label.GetTransform();
        glm::mat4 model;
        // A label facing the camera takes just the position from its object and borrows the
        // camera's rotation, so the object's own rotation and scale have no effect on it;
        // otherwise the full transform applies.
        if (label.faceCamera)
            model = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4(list_.cameraRotation) *
                    glm::scale(glm::mat4(1.0f), glm::vec3(label.size));
        else
            model = glm::scale(t.LocalToWorld(), glm::vec3(label.size));
        glm::vec4 color = ToVec(label.color);
        color.a *= label.layoutFade;
        list_.labels.push_back({label.text, model, color, DepthOf(t.Position()), label.alignLeft});
    }

    void AddScreenElement(const ScreenElement& element) {
        // Without a canvas there is no scale to lay the element out with.
        if (!element.GetCanvas()) return;
        ScreenRect rect = element.Rect(screen_);
        float scale = element.GetCanvas()->Scale(screen_);
        auto add = [&](bool isText, Color color, const std::string& text, float fontSize) {
            list_.screen.push_back({isText, rect.min, rect.max, ToVec(color), text, fontSize * scale});
        };
        if (auto* image = dynamic_cast<const UIImage*>(&element)) add(false, image->color, {}, 0);
        else if (auto* text = dynamic_cast<const ScreenText*>(&element)) add(true, text->color, text->text, text->fontSize);
        else if (auto* button = dynamic_cast<const Button*>(&element)) {
            // The box goes in before its label, so that drawing in list order puts the text on
            // top.
            add(false, button->color, {}, 0);
            if (!button->label.empty()) add(true, button->labelColor, button->label, button->fontSize);
        }
    }

    // Orders everything that blends from far to near, so nearer surfaces are laid over farther
    // ones. The sorts are stable: items at equal depth keep the order of the walk and do not swap
    // from frame to frame.
    void SortTransparent() {
        for (TransparentMesh& t : transparent_) t.depth = DepthOf(glm::vec3(t.instance.model[3]));
        std::stable_sort(transparent_.begin(), transparent_.end(),
                         [](const TransparentMesh& a, const TransparentMesh& b) { return a.depth > b.depth; });
        for (const TransparentMesh& t : transparent_) {
            // Just neighbours in depth order may share a batch. Kinds A, A, B, A make three
            // batches, because joining the last A to the first two would draw it before the B it
            // should cover.
            if (list_.transparent.empty() || list_.transparent.back().mesh != t.mesh ||
                list_.transparent.back().unlit != t.unlit)
                list_.transparent.push_back({t.mesh, t.unlit, false, false, {}});
            MeshBatch& run = list_.transparent.back();
            run.highlighted = run.highlighted || t.instance.highlight.w > 0.0f;
            run.instances.push_back(t.instance);
        }
        for (SpriteInstance& s : list_.sprites) s.depth = DepthOf(glm::vec3(s.model[3]));
        std::stable_sort(list_.sprites.begin(), list_.sprites.end(),
                         [](const SpriteInstance& a, const SpriteInstance& b) { return a.depth > b.depth; });
        std::stable_sort(list_.labels.begin(), list_.labels.end(),
                         [](const LabelItem& a, const LabelItem& b) { return a.depth > b.depth; });
        std::stable_sort(list_.particles.begin(), list_.particles.end(), [&](const Particle& a, const Particle& b) {
            return DepthOf(a.position) > DepthOf(b.position);
        });
    }

    DrawList& list_;
    glm::vec2 screen_;
    glm::vec3 cameraForward_{0, 0, 1};
    float personMidDistance_ = kPersonFarDistance;
    std::array<MeshBatch, kMeshKindCount * 4> opaque_;
    std::vector<TransparentMesh> transparent_;
    std::vector<TextLabel*> labels_;
    bool lightSeen_ = false;
};

}  // namespace

// Gives the distance at which a person is as tall in pixels as at kPersonFarDistance under the
// reference view. Height in pixels grows with the screen and shrinks with distance and the half
// angle's tangent, so doubling the screen height doubles the result and a narrower view also
// raises it.
float PersonMidDistance(float fieldOfView, float screenHeight) {
    // The angle is clamped as the projection clamps it. At the reference view and screen both
    // ratios are exactly 1, so there the mid distance is the far one and no person takes it.
    auto halfTan = [](float degrees) { return std::tan(glm::radians(std::clamp(degrees, 1.0f, 179.0f)) * 0.5f); };
    return kPersonFarDistance * (screenHeight / kPersonMidScreenHeight) *
           (halfTan(kPersonMidFieldOfView) / halfTan(fieldOfView));
}

DrawList GatherDrawList(Scene& scene, glm::vec2 screenSize) {
    DrawList list;
    Gatherer gatherer(list, screenSize);
    gatherer.Begin(scene);
    // Walks a copy of the root list, so the loop does not depend on the scene's own list staying
    // unchanged.
    for (SceneObject* root : std::vector<SceneObject*>(scene.Roots()))
        root->VisitSubtree(false, [&](const SceneObject& o) {
            gatherer.Visit(o);
            return true;
        });
    gatherer.Finish();
    return list;
}

}  // namespace herd
