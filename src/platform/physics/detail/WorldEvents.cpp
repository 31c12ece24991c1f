// Trigger entries and collision begins: overlaps of this step against the last
// one, delivered in the order of collider ids against live state.
//
// Bullet finds contacts before it integrates, so what a step reports is where the
// bodies were at its start: events come one step (0.02 s) after the overlap began.

#include <algorithm>

#include "platform/physics/Collision.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/WorldImpl.h"
#include "platform/scene/SceneObject.h"

namespace herd::detail {

namespace {

// Solids closer than this count as touching, so resting contacts that jitter
// around zero do not begin again and again.
constexpr float kContactOffset = 0.01f;

std::uint64_t PairKey(std::uint32_t lower, std::uint32_t higher) {
    return (static_cast<std::uint64_t>(lower) << 32) | higher;
}

bool AnyPointCloserThan(const btPersistentManifold& manifold, float distance) {
    for (int i = 0; i < manifold.getNumContacts(); ++i)
        if (manifold.getContactPoint(i).getDistance() < distance) return true;
    return false;
}

// Notes that the pair was seen in `step`; true when it was not seen in the step before.
bool IsNewPair(ColliderEntry& lower, std::uint32_t partner, bool trigger, std::uint32_t step) {
    for (PairStamp& stamp : lower.pairs)
        if (stamp.partner == partner && stamp.trigger == trigger) {
            bool fresh = stamp.step + 1 < step;
            stamp.step = step;
            return fresh;
        }
    // Pairs not seen in the last step can go: they would count as new anyway.
    std::erase_if(lower.pairs, [&](const PairStamp& s) { return s.step + 1 < step; });
    lower.pairs.push_back({partner, step, trigger});
    return true;
}

void SortByKey(std::vector<PairEvent>& events) {
    std::sort(events.begin(), events.end(), [](const PairEvent& a, const PairEvent& b) { return a.key < b.key; });
}

// A receiver still takes events while its collider is alive, enabled and active.
bool CanReceive(const ColliderEntry& self, const ColliderEntry& other) {
    const Collider* c = self.collider.Get();
    return c && c->Enabled() && c->IsActive() && other.collider.Get();
}

std::vector<Handle<Component>> ReceiversOn(const Collider& collider) {
    std::vector<Handle<Component>> receivers;
    for (const auto& c : collider.Object().Components()) receivers.push_back(HandleOf(*c));
    return receivers;
}

}  // namespace

void WorldImpl::CollectPairs() {
    triggerEvents_.clear();
    collisionEvents_.clear();
    overlappingCount_ = 0;
    touchingCount_ = 0;
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(i);
        // Many of a big crowd's pairs (half at its start, nine in ten once settled) are boxes
        // that overlap with no point between the shapes: nothing to clear, count or report.
        if (manifold->getNumContacts() == 0) continue;
        ColliderEntry* a = EntryOf(manifold->getBody0());
        ColliderEntry* b = EntryOf(manifold->getBody1());
        if (!a || !b) continue;
        if (b->id < a->id) std::swap(a, b);
        PairEvent event{PairKey(a->id, b->id), a, b, manifold};
        if (a->trigger || b->trigger) {
            // Trigger manifolds keep stale points for a few steps; each step starts them afresh.
            bool overlap = AnyPointCloserThan(*manifold, 0.0f);
            manifold->clearManifold();
            if (!overlap || !(a->hasBody || b->hasBody)) continue;
            ++overlappingCount_;
            if (IsNewPair(*a, b->id, true, stepCount_)) triggerEvents_.push_back(event);
        } else if ((a->dynamic || b->dynamic) && AnyPointCloserThan(*manifold, kContactOffset)) {
            ++touchingCount_;
            if (IsNewPair(*a, b->id, false, stepCount_)) collisionEvents_.push_back(event);
        }
    }
    SortByKey(triggerEvents_);
    SortByKey(collisionEvents_);
}

void WorldImpl::DeliverEvents() {
    std::vector<PairEvent> triggers;
    std::vector<PairEvent> collisions;
    triggers.swap(triggerEvents_);
    collisions.swap(collisionEvents_);
    for (const PairEvent& e : triggers) {
        DeliverTrigger(*e.first, *e.second);
        DeliverTrigger(*e.second, *e.first);
    }
    for (const PairEvent& e : collisions) {
        DeliverCollision(*e.first, *e.second, *e.manifold);
        DeliverCollision(*e.second, *e.first, *e.manifold);
    }
}

void WorldImpl::DeliverTrigger(const ColliderEntry& self, const ColliderEntry& other) {
    if (!CanReceive(self, other)) return;
    for (const Handle<Component>& receiver : ReceiversOn(*self.collider.Get())) {
        Component* c = receiver.Get();
        if (!CanReceive(self, other)) return;
        if (c && c->IsActive()) c->OnTriggerEntry(*other.collider.Get());
    }
}

void WorldImpl::DeliverCollision(const ColliderEntry& self, const ColliderEntry& other,
                                 const btPersistentManifold& manifold) {
    if (!CanReceive(self, other)) return;
    Collision collision;
    collision.collider = other.collider.Get();
    collision.rigidbody = other.body ? other.body->rigidBody.Get() : nullptr;
    collision.gameObject = collision.rigidbody ? &collision.rigidbody->Object() : &collision.collider->Object();
    // Bullet's normal points from body 1 toward body 0; ours toward the receiver.
    float toSelf = EntryOf(manifold.getBody0()) == &self ? 1.0f : -1.0f;
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        const btManifoldPoint& p = manifold.getContactPoint(i);
        if (p.getDistance() >= kContactOffset) continue;
        collision.contacts.push_back({(ToGlm(p.getPositionWorldOnA()) + ToGlm(p.getPositionWorldOnB())) * 0.5f,
                                      ToGlm(p.m_normalWorldOnB) * toSelf, p.getDistance()});
    }
    for (const Handle<Component>& receiver : ReceiversOn(*self.collider.Get())) {
        Component* c = receiver.Get();
        if (!CanReceive(self, other)) return;
        if (c && c->IsActive()) c->OnCollisionBegin(collision);
    }
}

}  // namespace herd::detail
