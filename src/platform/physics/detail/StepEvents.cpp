// Trigger entries and collision begins: the pairs overlapping or touching after
// a step, compared with the step before, delivered in the order of the
// colliders' ids (their creation order) against live state.
#include <algorithm>

#include "platform/physics/Collision.h"
#include "platform/physics/detail/WorldState.h"

namespace herd::detail {

namespace {

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

// The pairs of `now` whose key is not in `before` (sorted), in key order.
std::vector<PairSeen> NewPairs(const std::vector<PairSeen>& now, const std::vector<std::uint64_t>& before) {
    std::vector<PairSeen> fresh;
    for (const PairSeen& pair : now)
        if (!std::binary_search(before.begin(), before.end(), pair.key)) fresh.push_back(pair);
    std::sort(fresh.begin(), fresh.end(), [](const PairSeen& x, const PairSeen& y) { return x.key < y.key; });
    return fresh;
}

// Sorted keys of this step's pairs, for the next step's comparison.
void KeepKeys(const std::vector<PairSeen>& seen, std::vector<std::uint64_t>& keys) {
    keys.clear();
    for (const PairSeen& pair : seen) keys.push_back(pair.key);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

std::vector<ContactPoint> ContactsFor(const PairSeen& pair) {
    std::vector<ContactPoint> contacts;
    const btPersistentManifold& m = *pair.manifold;
    for (int i = 0; i < m.getNumContacts(); ++i) {
        const btManifoldPoint& p = m.getContactPoint(i);
        // Bullet's normal points from body 1 toward body 0.
        glm::vec3 normal = ToGlm(p.m_normalWorldOnB);
        contacts.push_back({(ToGlm(p.getPositionWorldOnA()) + ToGlm(p.getPositionWorldOnB())) * 0.5f,
                            pair.aIsBody0 ? normal : -normal, p.getDistance()});
    }
    return contacts;
}

std::vector<ContactPoint> Flipped(std::vector<ContactPoint> contacts) {
    for (ContactPoint& c : contacts) c.normal = -c.normal;
    return contacts;
}

bool Receives(const Component& c) { return c.IsAlive() && c.IsActive() && c.Enabled(); }

// Calls `hook` on each live, active, enabled component of the collider's object
// and of its body's object, while the collider itself still takes part.
template <class Hook>
void ForEachReceiver(const Handle<Collider>& self, Hook hook) {
    Collider* collider = self.Get();
    if (!collider || !Receives(*collider)) return;
    SceneObject* objects[2] = {&collider->Object(), nullptr};
    if (RigidBody* body = collider->AttachedRigidBody(); body && &body->Object() != objects[0])
        objects[1] = &body->Object();
    for (SceneObject* object : objects) {
        if (!object) continue;
        std::vector<Component*> snapshot;
        for (const auto& c : object->Components()) snapshot.push_back(c.get());
        for (Component* c : snapshot) {
            if (!Receives(*collider)) return;
            if (Receives(*c)) hook(*c);
        }
    }
}

}  // namespace

void WorldState::CollectEvents() {
    seenTriggers_.clear();
    seenContacts_.clear();
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        auto* r0 = static_cast<ColliderRecord*>(m->getBody0()->getUserPointer());
        auto* r1 = static_cast<ColliderRecord*>(m->getBody1()->getUserPointer());
        if (!r0 || !r1) continue;
        bool aIsBody0 = r0->id < r1->id;
        PairSeen seen{PairKey(r0->id, r1->id), aIsBody0 ? r0 : r1, aIsBody0 ? r1 : r0, m, aIsBody0};
        if (r0->trigger || r1->trigger) {
            bool overlapping = false;
            for (int p = 0; p < m->getNumContacts(); ++p) overlapping = overlapping || m->getContactPoint(p).getDistance() <= 0.0f;
            // Bullet keeps a parted pair's points for a while; fresh points each step make exits exact.
            m->clearManifold();
            if (overlapping) seenTriggers_.push_back(seen);
        } else if (m->getNumContacts() > 0) {
            seenContacts_.push_back(seen);
        }
    }
    for (const PairSeen& p : NewPairs(seenTriggers_, lastTriggers_))
        triggerEvents_.push_back({p.key, p.a->handle, p.b->handle, {}});
    for (const PairSeen& p : NewPairs(seenContacts_, lastContacts_))
        contactEvents_.push_back({p.key, p.a->handle, p.b->handle, ContactsFor(p)});
    KeepKeys(seenTriggers_, lastTriggers_);
    KeepKeys(seenContacts_, lastContacts_);
}

void WorldState::DeliverEvents() {
    std::vector<Handle<ConfigurableJoint>> breaks;
    std::vector<PairEvent> triggers, contacts;
    breaks.swap(breaks_);
    triggers.swap(triggerEvents_);
    contacts.swap(contactEvents_);
    delivering_ = true;
    for (const Handle<ConfigurableJoint>& handle : breaks) {
        ConfigurableJoint* joint = handle.Get();
        if (!joint) continue;
        std::vector<Component*> snapshot;
        for (const auto& c : joint->Object().Components()) snapshot.push_back(c.get());
        for (Component* c : snapshot)
            if (Receives(*c)) c->OnJointBreak(*joint);
    }
    for (const PairEvent& e : triggers) {
        DeliverTrigger(e.a, e.b);
        DeliverTrigger(e.b, e.a);
    }
    for (const PairEvent& e : contacts) {
        DeliverCollision(e.a, e.b, e.contactsForA);
        DeliverCollision(e.b, e.a, Flipped(e.contactsForA));
    }
    delivering_ = false;
}

void WorldState::DeliverTrigger(const Handle<Collider>& self, const Handle<Collider>& other) {
    // The other side may have gone during this delivery; its memory lasts the frame.
    Collider* otherCollider = other.GetUnchecked();
    ForEachReceiver(self, [&](Component& c) { c.OnTriggerEntry(*otherCollider); });
}

void WorldState::DeliverCollision(const Handle<Collider>& self, const Handle<Collider>& other,
                                  const std::vector<ContactPoint>& contacts) {
    Collider* otherCollider = other.GetUnchecked();
    Collision collision;
    collision.collider = otherCollider;
    collision.rigidbody = otherCollider->AttachedRigidBody();
    collision.gameObject = collision.rigidbody ? &collision.rigidbody->Object() : &otherCollider->Object();
    collision.contacts = contacts;
    ForEachReceiver(self, [&](Component& c) { c.OnCollisionBegin(collision); });
}

}  // namespace herd::detail
