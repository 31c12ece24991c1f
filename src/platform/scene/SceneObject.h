#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

namespace herd {

// An entity of a scene: name, tag, layer, own active flag, a placement and an
// ordered list of components. Owned by its scene; reach it across frames through
// a Handle<SceneObject>.
class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Scene& GetScene() const { return scene_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);
    // Sets the layer by its project name; false (and unchanged) for an unknown name.
    bool SetLayer(std::string_view layerName);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    bool IsAlive() const { return token_->alive; }
    const std::shared_ptr<LifeToken>& Token() const { return token_; }
    // Slash-separated names from the scene root, for messages.
    std::string Path() const;
    // The same path added to the end of `out`, which keeps its storage between calls.
    void AppendPath(std::string& out) const;

    SceneObject* Parent() const;
    int ChildCount() const { return transform_.ChildCount(); }
    // Null when out of range.
    SceneObject* Child(int index) const;
    // First child with that name, or a slash-separated path of names below this object.
    SceneObject* Find(std::string_view path) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // On a dead object the component is refused: it is dead at once, runs no hook
    // and is freed with the object.
    Component& Attach(std::unique_ptr<Component> component);
    // Room for n components in all, for a caller that adds several in a row.
    void ReserveComponents(std::size_t n) { components_.reserve(n); }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // First component of type T on this object.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) return t;
        return nullptr;
    }
    // This object first, then its descendants depth first in child order; objects
    // inactive in the hierarchy are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const SceneObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> all;
        VisitSubtree(includeInactive, [&](const SceneObject& o) {
            for (const auto& c : o.components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) all.push_back(t);
            return true;
        });
        return all;
    }
    // This object, then each parent upward.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->Parent())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // Deactivates, calls on-destruction hooks and makes this object and its subtree
    // dead at once; the memory goes at the end of the frame.
    void Destroy();

    // Pre-order walk of this object and its descendants; the visitor returns false to stop.
    template <class F>
    bool VisitSubtree(bool includeInactive, F&& visit) const {
        if (!IsAlive() || (!includeInactive && !activeInHierarchy_)) return true;
        if (!visit(*this)) return false;
        for (Transform* child : transform_.Children())
            if (!child->Owner().VisitSubtree(includeInactive, visit)) return false;
        return true;
    }

private:
    friend class Scene;
    friend class Transform;

    Scene& scene_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<LifeToken> token_;
};

inline Handle<SceneObject> HandleOf(SceneObject& object) { return Handle<SceneObject>(&object, object.Token()); }
inline Handle<SceneObject> HandleOf(SceneObject* object) { return object ? HandleOf(*object) : Handle<SceneObject>(); }
inline Handle<const SceneObject> HandleOf(const SceneObject& object) {
    return Handle<const SceneObject>(&object, object.Token());
}
inline Handle<const SceneObject> HandleOf(const SceneObject* object) {
    return object ? HandleOf(*object) : Handle<const SceneObject>();
}

}  // namespace herd
