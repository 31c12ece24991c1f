// Components entering and leaving the world: hooks mark their object dirty, and
// the next step re-reads what the object holds.

#include <algorithm>

#include "platform/physics/detail/WorldImpl.h"
#include "platform/scene/SceneObject.h"

namespace herd::detail {

namespace {

// Identity is the life token, not the component's address, so the handle need not resolve to be
// compared.
template <class T>
bool SameComponent(const Handle<T>& handle, const Component& component) {
    return handle.Token() == component.Token();
}

// Moves the first match out and closes the gap, keeping the order of the rest; null when nothing
// matches. A caller that ignores the result destroys the entry at the end of that statement.
template <class Entry, class Pred>
std::unique_ptr<Entry> TakeFrom(std::vector<std::unique_ptr<Entry>>& list, Pred pred) {
    auto it = std::find_if(list.begin(), list.end(), pred);
    if (it == list.end()) return nullptr;
    std::unique_ptr<Entry> taken = std::move(*it);
    list.erase(it);
    return taken;
}

}  // namespace

// Runs the cast chain once for a concrete type and caches the answer, None included, so later
// components of that type cost a short scan of pointers. Should one type have two type_info
// addresses, it just gets two entries with the same kind.
PartKind WorldImpl::KindOf(const Component& component) {
    const std::type_info* type = &typeid(component);
    for (const auto& [known, kind] : partKinds_)
        if (known == type) return kind;
    PartKind kind = dynamic_cast<const RigidBody*>(&component)           ? PartKind::Body
                    : dynamic_cast<const Collider*>(&component)          ? PartKind::Collider
                    : dynamic_cast<const ConfigurableJoint*>(&component) ? PartKind::Joint
                                                                         : PartKind::None;
    partKinds_.emplace_back(type, kind);
    return kind;
}

// Fills the shared wanted_ with what the object should have in the world now, overwriting the
// previous answer. A null, dead or inactive object leaves it empty, which makes Reconcile take all
// its parts out.
void WorldImpl::ReadWantedParts(SceneObject* object) {
    WantedParts& wanted = wanted_;
    wanted.body = nullptr;
    wanted.colliders.clear();
    wanted.joints.clear();
    if (!object || !object->IsAlive() || !object->ActiveInHierarchy()) return;
    for (const auto& component : object->Components()) {
        if (!component->IsAlive() || !component->IsActive()) continue;
        switch (KindOf(*component)) {
            case PartKind::Body:
                // The first live, active body wins and later ones are ignored.
                if (!wanted.body) wanted.body = static_cast<RigidBody*>(component.get());
                break;
            case PartKind::Collider:
                if (auto* collider = static_cast<Collider*>(component.get()); collider->Enabled())
                    wanted.colliders.push_back(collider);
                break;
            case PartKind::Joint: wanted.joints.push_back(static_cast<ConfigurableJoint*>(component.get())); break;
            case PartKind::None: break;
        }
    }
}

// Queues an object once until the next sync. For marks A, A, B, A, the second is dropped by the
// look at the back of the list and the fourth by the key set.
void WorldImpl::MarkDirty(SceneObject& object) {
    const LifeToken* key = object.Token().get();
    // An object's parts mark it one after another as they start.
    if (!dirty_.empty() && dirty_.back().object.Token().get() == key) return;
    if (dirtyKeys_.Insert(key)) dirty_.push_back({HandleOf(object), &object.GetScene()});
}

void WorldImpl::SyncDirtyObjects() {
    // Swapped out, and the keys released, before any object is reconciled: a mark made meanwhile
    // lands in the fresh list and waits for the next call. Keys are removed singly for 10 marks in
    // a table of 1024 (80 < 1024), but the table is cleared for 200 (1600).
    std::vector<Dirty> dirty;
    dirty.swap(dirty_);
    // A few marks in the table a load left big: taken out one by one, not swept.
    if (dirty.size() * 8 < dirtyKeys_.Capacity())
        for (const Dirty& d : dirty) dirtyKeys_.Remove(d.object.Token().get());
    else
        dirtyKeys_.Clear();
    // A level's load brings thousands at once: one rehash, not a dozen.
    states_.reserve(states_.size() + dirty.size());
    for (const Dirty& d : dirty) Reconcile(d.object, d.scene);
}

// Brings one object's entries in line with its present components: departed parts leave first,
// then new ones are added, then shapes are bound. The state is looked up by token, so that of a
// dead object is still found and emptied.
void WorldImpl::Reconcile(const Handle<SceneObject>& handle, const Scene* scene) {
    const LifeToken* key = handle.Token().get();
    ReadWantedParts(handle.Get());
    const WantedParts& wanted = wanted_;
    auto found = states_.find(key);
    if (found == states_.end()) {
        if (wanted.Empty()) return;
        found = states_.try_emplace(key).first;
        found->second.object = handle;
        found->second.scene = scene;
    }
    ObjectState& state = found->second;

    // Loops over a copy, because RemoveJoint erases from state.joints; the collider loop does the
    // same for its list.
    for (JointEntry* joint : std::vector<JointEntry*>(state.joints)) {
        bool keep = std::any_of(wanted.joints.begin(), wanted.joints.end(),
                                [&](ConfigurableJoint* j) { return SameComponent(joint->joint, *j); });
        if (!keep) RemoveJoint(joint);
    }
    for (ColliderEntry* collider : std::vector<ColliderEntry*>(state.colliders)) {
        bool keep = std::any_of(wanted.colliders.begin(), wanted.colliders.end(),
                                [&](Collider* c) { return SameComponent(collider->collider, *c); });
        if (!keep) RemoveCollider(collider);
    }
    if (state.body && (!wanted.body || !SameComponent(state.body->rigidBody, *wanted.body))) RemoveBody(state.body);

    if (wanted.body && !state.body) AddBody(state, *wanted.body);
    // Rebuilt in component order, because BindShapes lets the front collider shape the body. If B
    // is present and A, placed before it, becomes enabled, the list turns into A, B and A takes
    // over the shape. AddCollider leaves state.colliders alone, so the new entry is linked only by
    // this list.
    std::vector<ColliderEntry*> ordered;
    for (Collider* collider : wanted.colliders) {
        auto it = std::find_if(state.colliders.begin(), state.colliders.end(),
                               [&](ColliderEntry* e) { return SameComponent(e->collider, *collider); });
        ordered.push_back(it != state.colliders.end() ? *it : AddCollider(state, *collider));
    }
    state.colliders = std::move(ordered);
    std::vector<JointEntry*> joints;
    for (ConfigurableJoint* joint : wanted.joints) {
        auto it = std::find_if(state.joints.begin(), state.joints.end(),
                               [&](JointEntry* e) { return SameComponent(e->joint, *joint); });
        joints.push_back(it != state.joints.end() ? *it : AddJoint(state, *joint));
    }
    state.joints = std::move(joints);

    if (wanted.Empty()) {
        // Destroys the object that state refers to, so nothing may use it afterwards.
        RemoveState(key);
        return;
    }
    BindShapes(state);
    // Whatever changed on the object (a setter, a layer, a joint's lock or break, a
    // part that came or went) is re-derived once at the next refresh.
    if (state.body) state.body->settingsDirty = true;
    for (ColliderEntry* collider : state.colliders) MarkPending(*collider);
    walkStale_ = true;
}

// Apart from the dirty objects: a changed field changes no part of the object, and
// the order objects are reconciled in is the order their parts enter Bullet.
void WorldImpl::MarkChanged(Collider& collider) {
    if (collider.entry_) MarkPending(*collider.entry_);
}

void WorldImpl::MarkPending(ColliderEntry& entry) {
    // The flag keeps an entry from being listed twice. The list holds raw pointers, so
    // RemoveCollider must take a pending entry out before it is freed.
    if (entry.pending) return;
    entry.pending = true;
    pendingColliders_.push_back(&entry);
}

// The first collider shapes the body; the others are parts that follow the object.
void WorldImpl::BindShapes(ObjectState& state) {
    BodyEntry* body = state.body;
    // Null without a body or without colliders; then no collider shapes anything.
    ColliderEntry* shaping = body && !state.colliders.empty() ? state.colliders.front() : nullptr;
    if (body && body->shapeCollider != shaping) {
        TakeOutOfWorld(*body);
        body->shapeCollider = shaping;
        body->rebuild = true;
    }
    for (ColliderEntry* collider : state.colliders) {
        // With a body and colliders A and B, both record the body but only A shapes it. Once A
        // leaves, B becomes the front, so B and the body are both taken out and flagged for
        // rebuild.
        bool shapes = collider == shaping;
        if (collider->shapesBody != shapes || collider->body != body) {
            if (collider->shapesBody != shapes) partsStale_ = true;
            TakeOutOfWorld(*collider);
            collider->shapesBody = shapes;
            collider->body = body;
            collider->rebuild = true;
        }
    }
    // Covers a body flagged for some other reason: its shaping collider is rebuilt with it even if
    // the binding stayed the same.
    if (body && body->rebuild && shaping) shaping->rebuild = true;
}

// Only links the entry up; nothing enters Bullet here. Entries are allocated singly, so the
// pointers in the state and the component survive growth of bodies_. The owner pointer requires
// the ObjectState to stay at its address while it has entries.
BodyEntry* WorldImpl::AddBody(ObjectState& state, RigidBody& rigidBody) {
    auto entry = std::make_unique<BodyEntry>();
    entry->rigidBody = HandleOf(rigidBody);
    entry->owner = &state;
    rigidBody.entry_ = entry.get();
    state.body = entry.get();
    bodies_.push_back(std::move(entry));
    return state.body;
}

ColliderEntry* WorldImpl::AddCollider(ObjectState& state, Collider& collider) {
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = HandleOf(collider);
    entry->owner = &state;
    // The id stays on the component, so a collider that is disabled and enabled again keeps it,
    // while its order is drawn anew each time.
    if (collider.physicsId_ == 0) collider.physicsId_ = nextColliderId_++;
    entry->id = collider.physicsId_;
    entry->order = nextColliderOrder_++;
    collider.entry_ = entry.get();
    partsStale_ = true;
    colliders_.push_back(std::move(entry));
    return colliders_.back().get();
}

JointEntry* WorldImpl::AddJoint(ObjectState& state, ConfigurableJoint& joint) {
    auto entry = std::make_unique<JointEntry>();
    entry->joint = HandleOf(joint);
    entry->owner = &state;
    joints_.push_back(std::move(entry));
    return joints_.back().get();
}

// Cuts the links to the entry before it can be freed: constraints, Bullet, colliders, state and
// component.
void WorldImpl::RemoveBody(BodyEntry* entry) {
    // A Bullet constraint refers to its bodies, so it must go before either of them does. The
    // count spares the scan when there are none.
    if (constraintCount_ > 0)
        for (auto& joint : joints_)
            if (joint->boundA == entry || joint->boundB == entry) DropConstraint(*joint);
    TakeOutOfWorld(*entry);
    ObjectState& state = *entry->owner;
    for (ColliderEntry* collider : state.colliders)
        if (collider->body == entry) {
            // These colliders stay on the object without a body, so each is taken out and flagged
            // to be rebuilt on its own.
            TakeOutOfWorld(*collider);
            collider->body = nullptr;
            collider->shapesBody = false;
            collider->rebuild = true;
        }
    state.body = nullptr;
    if (RigidBody* rb = entry->rigidBody.Get()) rb->entry_ = nullptr;
    walkStale_ = true;
    // While dropping_ is set the entry stays in the list, flagged, so that a removal neither
    // searches nor shifts the vector.
    if (dropping_)
        entry->gone = true;
    else
        TakeFrom(bodies_, [&](const auto& b) { return b.get() == entry; });
}

void WorldImpl::RemoveCollider(ColliderEntry* entry) {
    TakeOutOfWorld(*entry);
    if (entry->shapesBody && entry->body) {
        BodyEntry& body = *entry->body;
        if (body.body) {
            // The Bullet body can outlive this collider and holds a plain pointer to its shape, so
            // it gets the shared empty one until the rebuild.
            body.body->setCollisionShape(&emptyShape_);
            body.body->setUserPointer(nullptr);
        }
        body.shapeCollider = nullptr;
        body.rebuild = true;
    }
    ObjectState& state = *entry->owner;
    std::erase(state.colliders, entry);
    if (entry->pending) std::erase(pendingColliders_, entry);
    partsStale_ = true;
    if (Collider* c = entry->collider.Get()) c->entry_ = nullptr;
    if (dropping_)
        entry->gone = true;
    else
        TakeFrom(colliders_, [&](const auto& c) { return c.get() == entry; });
}

void WorldImpl::RemoveJoint(JointEntry* entry) {
    DropConstraint(*entry);
    std::erase(entry->owner->joints, entry);
    if (dropping_)
        entry->gone = true;
    else
        TakeFrom(joints_, [&](const auto& j) { return j.get() == entry; });
}

void WorldImpl::RemoveState(const LifeToken* key) {
    auto found = states_.find(key);
    if (found == states_.end()) return;
    ObjectState& state = found->second;
    // Each remover reaches the state through its entry's owner pointer, so the state is erased
    // last. The body follows the colliders, which leaves RemoveBody none to detach.
    for (JointEntry* joint : std::vector<JointEntry*>(state.joints)) RemoveJoint(joint);
    for (ColliderEntry* collider : std::vector<ColliderEntry*>(state.colliders)) RemoveCollider(collider);
    if (state.body) RemoveBody(state.body);
    states_.erase(found);
}

}  // namespace herd::detail
