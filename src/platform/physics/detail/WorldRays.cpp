/*
 * Casts a ray against the colliders in the Bullet world and reports the nearest hit in the
 * engine's own terms. The query refuses unusable input, refreshes the boxes of moved bodies and
 * shortens the ray to the extent of the broadphase. Bullet then asks the callback about each
 * candidate it meets, and the winning object is mapped back through EntryOf to its collider, scene
 * object and body.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/WorldImpl.h"
#include "platform/scene/SceneObject.h"

namespace herd::detail {

namespace {

// Closest hit among colliders on the mask's layers that are still live, enabled
// and active; triggers only when asked.
struct ClosestLiveHit : btCollisionWorld::ClosestRayResultCallback {
    ClosestLiveHit(const btVector3& from, const btVector3& to, LayerMask mask, bool triggers)
        : ClosestRayResultCallback(from, to), layers(mask), hitTriggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Replaces the base class's filter test, so the ray's mask is compared with the collider's
        // group alone and the collider's own mask plays no part.
        if (!(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layers.bits)) return false;
        const ColliderEntry* entry = EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!entry || (entry->trigger && !hitTriggers)) return false;
        const Collider* collider = entry->collider.Get();
        return collider && collider->Enabled() && collider->IsActive();
    }

    LayerMask layers;
    bool hitTriggers;
};

bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Farther than anything in the world: an endless ray is cut there, so its hit
// fraction keeps its precision.
float ReachOfWorld(btBroadphaseInterface& broadphase, const glm::vec3& origin) {
    btVector3 low, high;
    broadphase.getBroadphaseAabb(low, high);
    // Takes the farther side on each axis: with x from -10 to 30 and the origin at 50, that is 60,
    // not 20. The added 1 puts the end beyond the box and keeps the reach above zero.
    glm::vec3 far = glm::max(glm::abs(ToGlm(low) - origin), glm::abs(ToGlm(high) - origin));
    return glm::length(far) + 1.0f;
}

}  // namespace

std::optional<RaycastHit> WorldImpl::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                             LayerMask mask, bool hitTriggers) {
    // The negated comparison also refuses a NaN distance; an infinite one passes and is cut by the
    // reach.
    if (!IsFinite(origin) || !IsFinite(direction) || !(maxDistance > 0.0f) || colliders_.empty()) return std::nullopt;
    float length = glm::length(direction);
    if (!(length > 1e-12f)) return std::nullopt;
    glm::vec3 unit = direction / length;
    // Comes before the reach is measured, since that reads the broadphase's boxes just as the ray
    // test does.
    UpdateBoxesOfMovedBodies(mask);
    float reach = std::min(maxDistance, ReachOfWorld(broadphase_, origin));
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + unit * reach);
    ClosestLiveHit callback(from, to, mask, hitTriggers);
    world_.rayTest(from, to, callback);
    if (!callback.hasHit()) return std::nullopt;
    const ColliderEntry* entry = EntryOf(callback.m_collisionObject);
    if (!entry) return std::nullopt;
    RaycastHit hit;
    hit.point = ToGlm(callback.m_hitPointWorld);
    glm::vec3 normal = ToGlm(callback.m_hitNormalWorld);
    hit.normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : normal;
    // The fraction is of the shortened ray, so it scales by reach and not by maxDistance: 0.25 of
    // a reach of 40 is a distance of 10.
    hit.distance = callback.m_closestHitFraction * reach;
    hit.collider = entry->collider.Get();
    hit.object = &hit.collider->Object();
    hit.rigidbody = entry->body ? entry->body->rigidBody.Get() : nullptr;
    return hit;
}

}  // namespace herd::detail
