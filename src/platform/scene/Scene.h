#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/SceneHost.h"
#include "platform/scene/SceneObject.h"

namespace herd {

class ComponentRegistry;
class Project;

// Owns every object of one loaded scene and runs their hooks in the order the
// frame loop asks for. Walks over objects and components iterate over snapshots,
// so a hook may activate, deactivate, re-parent, create or destroy mid-walk.
class Scene {
public:
    Scene(std::string name, const Project& project, const SceneHost* host = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    void SetBuildIndex(int index) { buildIndex_ = index; }
    const Project& GetProject() const { return project_; }
    Runtime* GetRuntime() const { return host_ ? host_->runtime : nullptr; }
    // What the frame loop lends this scene; null for a scene built only to be checked.
    const SceneHost* Host() const { return host_; }
    // The component types its objects were built from; components answer their
    // type names from it. Null for a scene no loader or runtime built.
    const ComponentRegistry* Registry() const { return registry_; }
    void SetRegistry(const ComponentRegistry* registry) { registry_ = registry; }

    // A new active object with no components, a root unless a parent is given
    // (placed at the parent's origin then).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    // Slash-separated names from a root ("Level/Crowd/Label"); first match in child order.
    SceneObject* Find(std::string_view path) const;

    // Every live component of type T on an object active in the hierarchy, in
    // scene order (depth-first pre-order over the roots in order).
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> all;
        for (SceneObject* root : std::vector<SceneObject*>(roots_))
            for (T* t : root->GetComponentsInChildren<T>(false)) all.push_back(t);
        return all;
    }
    // FindAll for a type whose components are listed by the scene (ListedByScene): the same
    // components in the same order, without walking the scene's objects.
    template <class T>
    std::vector<T*> FindAllListed() const {
        std::vector<T*> all;
        for (Component* c : ListedInSceneOrder())
            if (auto* t = dynamic_cast<T*>(c)) all.push_back(t);
        return all;
    }
    template <class T>
    T* FindFirst() const {
        for (SceneObject* root : roots_)
            if (T* t = root->GetComponentInChildren<T>(false)) return t;
        return nullptr;
    }

    // Copies a stored template into the scene; hooks of its active objects run inside the call.
    // Null (with a logged error) when the template is unknown or broken, and null when
    // the instance removed itself during its creation hooks.
    SceneObject* Instantiate(std::string_view templateName, const glm::vec3& position,
                             const glm::quat& rotation = glm::quat(1, 0, 0, 0), SceneObject* parent = nullptr);
    // The same, keeping the rotation the template file gives its root (as a world rotation).
    SceneObject* InstantiateWithOwnRotation(std::string_view templateName, const glm::vec3& position,
                                            SceneObject* parent = nullptr);

    // While suspended, new components and activations only set flags; RunPendingHooks
    // then runs creation and activation over the subtree in pre-order.
    void SuspendHooks() { ++hooksSuspended_; }
    void ResumeHooks() { --hooksSuspended_; }
    bool HooksSuspended() const { return hooksSuspended_ > 0; }
    void RunPendingHooks(SceneObject& root);
    void RunPendingHooksOnRoots();

    // Frame phases, called by the runtime.
    void RunFirstFrameHooks();
    void RunPhysicsStepHooks();
    void RunFrameHooks();
    void RunAfterFrameHooks();
    void FreeDestroyed();
    // Deactivates and destroys everything, then frees it.
    void Unload();

    std::size_t ObjectCount() const { return storage_.size(); }

private:
    friend class SceneObject;
    friend class Transform;

    // The objects one change of activation turned on and off. A hook may change activation
    // again while they are walked, so each level of nesting borrows its own pair; kept for
    // their storage (a pool puts away a thousand persons in a row).
    struct ActivationLists {
        std::vector<SceneObject*> turnedOn, turnedOff;
    };
    class BorrowedLists;

    void OnComponentAttached(SceneObject& object, Component& component);
    void SetActive(SceneObject& object, bool active);
    void Activate(const std::vector<SceneObject*>& objects);
    void Deactivate(const std::vector<SceneObject*>& objects);
    void CreateAndActivate(Component& component);
    void DeactivateComponent(Component& component);
    void DestroyObject(SceneObject& object);
    void RefreshActiveInHierarchy(SceneObject& root, bool parentActive, std::vector<SceneObject*>& turnedOn,
                                  std::vector<SceneObject*>& turnedOff);
    void OnParentChanged(SceneObject& object, Transform* oldParent);
    // The live listed components on objects active in the hierarchy, in FindAll's order.
    std::vector<Component*> ListedInSceneOrder() const;
    template <class Hook>
    void RunPerFrameHook(Hook hook, unsigned char absent, std::vector<Component*>& walkers);

    std::string name_;
    const Project& project_;
    const SceneHost* host_;
    const ComponentRegistry* registry_ = nullptr;
    int buildIndex_ = -1;
    int hooksSuspended_ = 0;
    std::vector<std::unique_ptr<SceneObject>> storage_;
    std::vector<SceneObject*> roots_;
    // Per hook, the components not yet found without it, in creation order: a walk
    // drops those whose class has no such hook, so it does not touch them again.
    std::vector<Component*> physicsStepWalkers_, frameWalkers_, afterFrameWalkers_;
    std::vector<Handle<Component>> pendingFirstFrame_;
    mutable std::vector<Handle<Component>> listed_;  // ListedByScene components, dead ones pruned on reading
    bool anyDestroyed_ = false;
    std::vector<std::unique_ptr<ActivationLists>> activationLists_;
    std::size_t activationListsLent_ = 0;
};

}  // namespace herd
