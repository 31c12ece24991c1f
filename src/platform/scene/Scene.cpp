/*
 * Owns the scene's objects and runs the hooks of their components. A change of activity first
 * updates the flags of the whole subtree and collects the objects that changed, then runs hooks
 * over that collection, so a hook sees settled flags and may change them again. A component passes
 * through OnCreated, OnActivated and OnFirstFrame before the per-frame hooks reach it. Destroying
 * only marks things dead and unlinks them; the memory goes in FreeDestroyed, which must not run
 * during a walk over objects or components.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/data/Project.h"
#include "platform/log/Log.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneLoader.h"

namespace herd {

Scene::Scene(std::string name, const Project& project, const SceneHost* host)
    : name_(std::move(name)), project_(project), host_(host) {}

// Unloading here lets the last hooks run while the scene's members still exist.
Scene::~Scene() { Unload(); }

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    // Room first: should memory run out, it runs out here, before an object exists whose
    // teardown (which allocates) would run while the failure unwinds.
    if (storage_.size() == storage_.capacity()) storage_.reserve(storage_.size() * 2 + 16);
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *object;
    storage_.push_back(std::move(object));
    // A parent that is dead or belongs to another scene is passed over, and the object becomes a
    // root.
    if (parent && parent->IsAlive() && &parent->GetScene() == this) {
        ref.transform_.AttachTo(&parent->transform_);
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(&ref);
        ref.activeInHierarchy_ = true;
    }
    return ref;
}

// For "yard/gate/lamp" the first living root named yard is asked for "gate/lamp". Its answer is
// final: a second root of that name is not tried when the first has no such child.
SceneObject* Scene::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (SceneObject* root : roots_) {
        if (!root->IsAlive() || root->Name() != head) continue;
        if (slash == std::string_view::npos) return root;
        return root->Find(path.substr(slash + 1));
    }
    return nullptr;
}

SceneObject* Scene::Instantiate(std::string_view templateName, const glm::vec3& position, const glm::quat& rotation,
                                SceneObject* parent) {
    if (!host_ || !host_->loader) return nullptr;
    return host_->loader->Instantiate(*this, templateName, position, rotation, parent);
}

SceneObject* Scene::InstantiateWithOwnRotation(std::string_view templateName, const glm::vec3& position,
                                               SceneObject* parent) {
    if (!host_ || !host_->loader) return nullptr;
    return host_->loader->Instantiate(*this, templateName, position, std::nullopt, parent);
}

void Scene::OnComponentAttached(SceneObject& object, Component& component) {
    if (component.ListedByScene()) listed_.push_back(HandleOf(component));
    // A new component joins all three walks; RunPerFrameHook drops it from a list once its bit for
    // that hook is set. While hooks are suspended its creation is left to a later RunPendingHooks.
    for (auto* walkers : {&physicsStepWalkers_, &frameWalkers_, &afterFrameWalkers_}) walkers->push_back(&component);
    if (!HooksSuspended() && object.activeInHierarchy_) CreateAndActivate(component);
}

namespace {

// Where a component comes in a pre-order walk over the roots: the object's index among
// the roots or its siblings at each level from the top, then -1 (an object's components
// come before its children) and the component's place on its object.
std::vector<int> SceneOrderKey(const Component& component, const std::vector<SceneObject*>& roots) {
    // Built from the bottom up and reversed at the end. The second component on the first child of
    // the third root pushes 1, -1, 0, 2 and becomes {2, 0, -1, 1}; the first component of that
    // root itself is {2, -1, 0} and sorts before it, as -1 is below any sibling index.
    std::vector<int> key;
    const auto& parts = component.Object().Components();
    const auto part = std::find_if(parts.begin(), parts.end(), [&](const auto& c) { return c.get() == &component; });
    key.push_back(static_cast<int>(part - parts.begin()));
    key.push_back(-1);
    for (const SceneObject* o = &component.Object(); o; o = o->Parent()) {
        if (o->Parent()) {
            key.push_back(o->GetTransform().SiblingIndex());
        } else {
            key.push_back(static_cast<int>(std::find(roots.begin(), roots.end(), o) - roots.begin()));
        }
    }
    std::reverse(key.begin(), key.end());
    return key;
}

}  // namespace

std::vector<Component*> Scene::ListedInSceneOrder() const {
    std::erase_if(listed_, [](const Handle<Component>& h) { return !h.Get(); });
    std::vector<Component*> found;
    for (const Handle<Component>& h : listed_) {
        Component* c = h.Get();
        if (c->IsAlive() && c->Object().IsAlive() && c->Object().ActiveInHierarchy()) found.push_back(c);
    }
    if (found.size() < 2) return found;
    // Keys are worked out once per component, because each one climbs to the root and searches
    // lists on the way, too much to repeat in every comparison of the sort.
    std::vector<std::pair<std::vector<int>, Component*>> keyed;
    for (Component* c : found) keyed.emplace_back(SceneOrderKey(*c, roots_), c);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < found.size(); ++i) found[i] = keyed[i].second;
    return found;
}

// May be called again at any time: the flags let each step run only when it is still owed. Each
// flag is set before its hook, so a hook that leads back here does not run itself twice.
void Scene::CreateAndActivate(Component& component) {
    if (!component.IsAlive()) return;
    if (!component.created_) {
        component.created_ = true;
        component.OnCreated();
    }
    // OnCreated may have destroyed the component, switched its object off, or already led to its
    // activation.
    if (!component.IsAlive() || !component.object_->activeInHierarchy_ || component.activated_) return;
    component.activated_ = true;
    component.OnActivated();
    // Switching off and on again before the first frame must not queue the component twice.
    if (!component.firstFrameDone_ && !component.firstFrameQueued_) {
        component.firstFrameQueued_ = true;
        pendingFirstFrame_.push_back(HandleOf(component));
    }
}

// Lends a pair of scratch lists for the length of a scope, so that switching objects does not
// allocate new ones each time. A hook may call SetActive while the outer call still walks its
// lists; with one pair lent, the inner call gets the pair at index 1. Pairs are given back by
// count alone, so borrowers must end in the reverse order of their start.
class Scene::BorrowedLists {
public:
    explicit BorrowedLists(Scene& scene) : scene_(scene) {
        if (scene.activationListsLent_ == scene.activationLists_.size())
            scene.activationLists_.push_back(std::make_unique<ActivationLists>());
        lists_ = scene.activationLists_[scene.activationListsLent_++].get();
        lists_->turnedOn.clear();
        lists_->turnedOff.clear();
    }
    ~BorrowedLists() { --scene_.activationListsLent_; }
    BorrowedLists(const BorrowedLists&) = delete;
    BorrowedLists& operator=(const BorrowedLists&) = delete;
    std::vector<SceneObject*>& TurnedOn() { return lists_->turnedOn; }
    std::vector<SceneObject*>& TurnedOff() { return lists_->turnedOff; }

private:
    Scene& scene_;
    ActivationLists* lists_;
};

namespace {

// Calls `each` on the components an object holds now: a hook may add more meanwhile.
// The usual few are copied onto the stack, as activation walks thousands of objects.
template <class F>
void ForEachInSnapshot(const std::vector<std::unique_ptr<Component>>& components, F&& each) {
    // Eight components fit the stack copy; a ninth sends the whole snapshot to the heap.
    constexpr std::size_t kOnStack = 8;
    const std::size_t n = components.size();
    if (n <= kOnStack) {
        Component* copy[kOnStack];
        for (std::size_t i = 0; i < n; ++i) copy[i] = components[i].get();
        for (std::size_t i = 0; i < n; ++i) each(*copy[i]);
        return;
    }
    std::vector<Component*> copy;
    copy.reserve(n);
    for (const auto& c : components) copy.push_back(c.get());
    for (Component* c : copy) each(*c);
}

}  // namespace

void Scene::DeactivateComponent(Component& component) {
    if (!component.activated_) return;
    component.activated_ = false;
    component.OnDeactivated();
    // Routines stop after the hook, so one started inside OnDeactivated is stopped as well.
    component.StopAllRoutines();
}

void Scene::RefreshActiveInHierarchy(SceneObject& root, bool parentActive, std::vector<SceneObject*>& turnedOn,
                                     std::vector<SceneObject*>& turnedOff) {
    bool now = parentActive && root.activeSelf_;
    // An unchanged object ends the descent, since its children depend only on its state and their
    // own switch. A child switched off by itself thus stays off when its parent turns on, and
    // nothing below it is visited. Parents enter the lists before their children.
    if (now == root.activeInHierarchy_) return;
    root.activeInHierarchy_ = now;
    (now ? turnedOn : turnedOff).push_back(&root);
    for (Transform* child : root.transform_.Children())
        RefreshActiveInHierarchy(child->Owner(), now, turnedOn, turnedOff);
}

void Scene::SetActive(SceneObject& object, bool active) {
    if (!object.IsAlive() || object.activeSelf_ == active) return;
    object.activeSelf_ = active;
    SceneObject* parent = object.Parent();
    BorrowedLists lists(*this);
    // A root is treated as if it had an active parent. The flags change even while hooks are
    // suspended; only the hook calls are left out.
    RefreshActiveInHierarchy(object, parent ? parent->activeInHierarchy_ : true, lists.TurnedOn(), lists.TurnedOff());
    if (HooksSuspended()) return;
    Activate(lists.TurnedOn());
    Deactivate(lists.TurnedOff());
}

void Scene::Activate(const std::vector<SceneObject*>& objects) {
    for (SceneObject* object : objects) {
        // Tested at each object's turn, because a hook run for an earlier one may have destroyed
        // it or switched it off.
        if (!object->IsAlive() || !object->activeInHierarchy_) continue;
        ForEachInSnapshot(object->components_, [&](Component& c) { CreateAndActivate(c); });
    }
}

void Scene::Deactivate(const std::vector<SceneObject*>& objects) {
    for (SceneObject* object : objects) {
        if (object->activeInHierarchy_ && object->IsAlive()) continue;  // switched back on by a hook
        ForEachInSnapshot(object->components_, [&](Component& c) { DeactivateComponent(c); });
    }
}

// Expects the transform to have its new parent already. An object that was a root and stays one
// moves to the end of the roots.
void Scene::OnParentChanged(SceneObject& object, Transform* oldParent) {
    if (!oldParent) roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
    if (!object.transform_.Parent()) roots_.push_back(&object);
    SceneObject* parent = object.Parent();
    bool parentActive = parent ? parent->activeInHierarchy_ : true;
    BorrowedLists lists(*this);
    RefreshActiveInHierarchy(object, parentActive, lists.TurnedOn(), lists.TurnedOff());
    if (HooksSuspended()) return;
    Activate(lists.TurnedOn());
    Deactivate(lists.TurnedOff());
}

void Scene::DestroyObject(SceneObject& object) {
    if (!object.IsAlive()) return;
    if (object.activeInHierarchy_) {
        BorrowedLists lists(*this);
        // With its own switch off, the object comes out inactive although its parent is passed as
        // active, so the whole active subtree gets its deactivation hooks before any OnDestroyed.
        object.activeSelf_ = false;
        RefreshActiveInHierarchy(object, true, lists.TurnedOn(), lists.TurnedOff());
        Deactivate(lists.TurnedOff());
        if (!object.IsAlive()) return;  // a deactivation hook destroyed it already
    }
    // Gathered only now, as the deactivation hooks may have added or moved children.
    std::vector<SceneObject*> subtree;
    object.VisitSubtree(true, [&](const SceneObject& o) {
        subtree.push_back(const_cast<SceneObject*>(&o));
        return true;
    });
    // These hooks run before the subtree's tokens are marked dead below, so they can still reach
    // their neighbours through handles. A component whose OnCreated never ran gets no OnDestroyed.
    for (SceneObject* o : subtree)
        for (const auto& c : o->components_)
            if (c->created_ && c->IsAlive()) {
                c->StopAllRoutines();
                c->OnDestroyed();
            }
    for (SceneObject* o : subtree) {
        for (const auto& c : o->components_) {
            // Catches routines started by the OnDestroyed hooks. It comes before the token dies
            // because the scheduler lowers the owner's routine count through a handle that must
            // still be alive.
            c->StopAllRoutines();
            c->token_->alive = false;
        }
        o->token_->alive = false;
    }
    // Only the top object is unlinked; the rest of the subtree stays attached beneath it until it
    // is freed.
    if (object.transform_.Parent())
        object.transform_.Detach();
    else
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
    anyDestroyed_ = true;
}

void Scene::RunPendingHooks(SceneObject& root) {
    BorrowedLists lists(*this);
    // Serves as a plain list of the visited objects here. Collecting first keeps hooks from
    // changing the tree under the visit, and components already activated are passed over by
    // CreateAndActivate.
    std::vector<SceneObject*>& objects = lists.TurnedOn();
    root.VisitSubtree(false, [&](const SceneObject& o) {
        objects.push_back(const_cast<SceneObject*>(&o));
        return true;
    });
    Activate(objects);
}

void Scene::RunPendingHooksOnRoots() {
    // Walks a copy, since hooks may add or remove roots. A root destroyed meanwhile can still be
    // asked whether it is alive, as its memory stays until FreeDestroyed.
    for (SceneObject* root : std::vector<SceneObject*>(roots_))
        if (root->IsAlive()) RunPendingHooks(*root);
}

void Scene::RunFirstFrameHooks() {
    std::vector<Handle<Component>> pending;
    // Whatever is queued while these hooks run waits for the next call.
    pending.swap(pendingFirstFrame_);
    for (const Handle<Component>& handle : pending) {
        Component* c = handle.Get();
        if (!c || c->firstFrameDone_) continue;
        // The queued flag stays set for a component put back, so activating it again adds no
        // second entry.
        if (!c->activated_ || !c->enabled_) {
            pendingFirstFrame_.push_back(handle);  // waits until it is active and enabled
            continue;
        }
        c->firstFrameDone_ = true;
        c->firstFrameQueued_ = false;
        c->OnFirstFrame();
    }
}

template <class Hook>
void Scene::RunPerFrameHook(Hook hook, unsigned char absent, std::vector<Component*>& walkers) {
    // Components added during the walk wait for the next one. Destroyed components
    // stay in the list until FreeDestroyed, so the indices hold for the whole walk;
    // the list may grow (and move), so each is read by index. Those found without
    // the hook close up behind the walk, which keeps the order.
    const std::size_t count = walkers.size();
    // The hook bit is read again after the call, so a component whose bit is set during it leaves
    // the list in this same walk.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = walkers[i];
        if (!(c->noHooks_ & absent) && c->IsAlive() && c->activated_ && c->enabled_ && c->firstFrameDone_) hook(*c);
        if (!(c->noHooks_ & absent)) walkers[kept++] = c;
    }
    // Removes just the gap. With 5 walked, 3 kept and 2 added meanwhile, places 3 and 4 go and the
    // newcomers move down from 5 and 6.
    walkers.erase(walkers.begin() + static_cast<std::ptrdiff_t>(kept), walkers.begin() + static_cast<std::ptrdiff_t>(count));
}

void Scene::RunPhysicsStepHooks() {
    RunPerFrameHook([](Component& c) { c.OnPhysicsStep(); }, Component::kNoPhysicsStepHook, physicsStepWalkers_);
}
void Scene::RunFrameHooks() {
    RunPerFrameHook([](Component& c) { c.OnFrame(); }, Component::kNoFrameHook, frameWalkers_);
}
void Scene::RunAfterFrameHooks() {
    RunPerFrameHook([](Component& c) { c.OnAfterFrame(); }, Component::kNoAfterFrameHook, afterFrameWalkers_);
}

void Scene::FreeDestroyed() {
    if (!anyDestroyed_) return;
    anyDestroyed_ = false;
    auto dead = [](Component* c) { return !c->IsAlive(); };
    // The walk lists hold raw pointers and must be cleared of the dead before the storage frees
    // them; asking a freed component whether it is alive would read released memory.
    for (auto* walkers : {&physicsStepWalkers_, &frameWalkers_, &afterFrameWalkers_}) std::erase_if(*walkers, dead);
    std::erase_if(storage_, [](const std::unique_ptr<SceneObject>& o) { return !o->IsAlive(); });
}

void Scene::Unload() {
    // Hooks may create objects while the scene goes; a few rounds catch those.
    for (int round = 0; round < 8 && !roots_.empty(); ++round)
        for (SceneObject* root : std::vector<SceneObject*>(roots_)) root->Destroy();
    // Waits until the rounds are over, because the copied root lists may name objects that another
    // root's hook has destroyed.
    FreeDestroyed();
    pendingFirstFrame_.clear();
}

}  // namespace herd
