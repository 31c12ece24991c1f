#pragma once

#include <memory>
#include <string>

#include "platform/scene/Handle.h"

namespace herd {

class SceneObject;
class Scene;
class Transform;
class Runtime;
class Routine;
class Collider;
class ConfigurableJoint;
struct Collision;

// Base of everything attached to a scene object. One virtual hook per lifecycle
// moment; the platform calls them in the order its frame loop lays down.
class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *object_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    // Null for scenes built only to be checked.
    Runtime* GetRuntime() const;

    // Read by colliders and renderers; a disabled component also gets no frame,
    // after-frame or physics-step hooks.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // False once destroyed (with its object).
    bool IsAlive() const { return token_->alive; }
    // Live, created, on an object active in the hierarchy.
    bool IsActive() const { return activated_; }
    const std::shared_ptr<LifeToken>& Token() const { return token_; }

    // The name its type was registered under in its scene's registry, or
    // "Component" for a type the registry does not know.
    std::string TypeName() const;

    // Runs the routine's first step now; later steps as its waits allow. The routine
    // ends with this component's object being deactivated or destroyed.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    // The frame delta, or the physics step delta inside the physics phase.
    float FrameDelta() const;

    virtual void OnCreated() {}
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    virtual void OnDestroyed() {}
    virtual void OnFirstFrame() {}
    // Each frame, after each frame and each physics step: see the private defaults below.
    virtual void OnTriggerEntry(Collider& /*other*/) {}
    virtual void OnCollisionBegin(const Collision& /*collision*/) {}
    // A joint on this object broke; it connects nothing from now on.
    virtual void OnJointBreak(ConfigurableJoint& /*joint*/) {}

    // True for the few types looked up every frame by scene-wide searches (cameras): the
    // scene lists them as they are attached, so a search reads that list rather than
    // walking every object (Scene::FindAllListed).
    virtual bool ListedByScene() const { return false; }

protected:
    // Called when `enabled` changes on a live component; colliders and renderers react.
    virtual void OnEnabledChanged() {}
    // Called on the active components of an object whose layer changed, so that the
    // physics re-reads the layer then instead of comparing it every step.
    virtual void OnLayerChanged() {}

private:
    // The defaults note that this type has no such hook, so the scene's per-frame
    // walks skip it from then on. Private so that an override cannot call them: a
    // call would drop its type out of the walk. Overrides may be public.
    virtual void OnFrame() { noHooks_ |= kNoFrameHook; }
    virtual void OnAfterFrame() { noHooks_ |= kNoAfterFrameHook; }
    virtual void OnPhysicsStep() { noHooks_ |= kNoPhysicsStepHook; }

    friend class Scene;
    friend class SceneObject;
    friend class RoutineScheduler;

    SceneObject* object_ = nullptr;
    std::shared_ptr<LifeToken> token_;
    bool enabled_ = true;
    bool created_ = false;
    bool activated_ = false;
    bool firstFrameDone_ = false;
    bool firstFrameQueued_ = false;
    int routineCount_ = 0;
    static constexpr unsigned char kNoFrameHook = 1, kNoAfterFrameHook = 2, kNoPhysicsStepHook = 4;
    unsigned char noHooks_ = 0;
};

template <class T>
    requires std::is_base_of_v<Component, T>
Handle<T> HandleOf(T& component) {
    return Handle<T>(&component, component.Token());
}
template <class T>
    requires std::is_base_of_v<Component, T>
Handle<T> HandleOf(T* component) {
    return component ? HandleOf(*component) : Handle<T>();
}

}  // namespace herd
