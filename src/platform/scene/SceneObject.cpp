/*
 * Implements a scene object's lookups up and down the tree, its path text, its layer and the
 * intake of components. The hierarchy is held by the transforms, so parent, child and path lookups
 * step through Transform and come back by way of Owner. Activation and destruction are handed to
 * the scene, and a live object also reports each newly attached component to it.
 */
#include "platform/scene/SceneObject.h"

#include "platform/data/Project.h"
#include "platform/scene/Scene.h"

namespace herd {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(scene), transform_(*this), name_(std::move(name)), token_(std::make_shared<LifeToken>()) {}

// Handles made by HandleOf share this token, which can outlive the object, so the flag is cleared
// before the memory goes.
SceneObject::~SceneObject() { token_->alive = false; }

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer >= 32 || layer == layer_) return;
    layer_ = layer;
    // By index: a hook may add components.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->IsActive()) components_[i]->OnLayerChanged();
}

bool SceneObject::SetLayer(std::string_view layerName) {
    int layer = scene_.GetProject().LayerIndex(layerName);
    if (layer < 0) return false;
    SetLayer(layer);
    return true;
}

void SceneObject::SetActive(bool active) { scene_.SetActive(*this, active); }

std::string SceneObject::Path() const {
    std::string path;
    AppendPath(path);
    return path;
}

void SceneObject::AppendPath(std::string& out) const {
    // Measured first, then written from the leaf back: one allocation at most.
    std::size_t length = name_.size();
    for (const SceneObject* p = Parent(); p; p = p->Parent()) length += p->name_.size() + 1;
    const std::size_t start = out.size();
    out.resize(start + length);
    // For Farm/Herd/Cow the length is 3 + 5 + 5 = 13: Cow lands at 10, Herd at 5 and Farm at 0,
    // with no slash before the topmost name.
    std::size_t end = out.size();
    for (const SceneObject* p = this; p; p = p->Parent()) {
        end -= p->name_.size();
        p->name_.copy(out.data() + end, p->name_.size());
        if (end > start) out[--end] = '/';
    }
}

SceneObject* SceneObject::Parent() const {
    Transform* p = transform_.Parent();
    return p ? &p->Owner() : nullptr;
}

SceneObject* SceneObject::Child(int index) const {
    Transform* child = transform_.GetChild(index);
    return child ? &child->Owner() : nullptr;
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current) {
        std::size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty and dot segments stay on the current object, so a leading slash does not restart
        // at the root.
        if (head.empty() || head == ".") continue;
        if (head == "..") {
            // Above a root this is null, which ends the loop and becomes the result.
            current = current->Parent();
            continue;
        }
        const SceneObject* next = nullptr;
        for (Transform* child : current->transform_.Children())
            if (child->Owner().IsAlive() && child->Owner().name_ == head) {
                next = &child->Owner();
                break;
            }
        current = next;
    }
    return const_cast<SceneObject*>(current);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.object_ = this;
    // Growth of the list moves only the owning pointers, so the returned reference stays valid.
    components_.push_back(std::move(component));
    // A dead object's components go with its memory at the end of the frame; one
    // added now is born dead and never joins the scene's lists, so it cannot outlive it.
    if (!IsAlive()) {
        ref.token_->alive = false;
        return ref;
    }
    scene_.OnComponentAttached(*this, ref);
    return ref;
}

void SceneObject::Destroy() { scene_.DestroyObject(*this); }

}  // namespace herd
