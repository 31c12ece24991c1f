/*
 * Answers closest-hit ray queries on the Bullet world. Raycast syncs and refreshes boxes first,
 * then casts one finite segment through LayerRayCallback and turns the nearest accepted hit into
 * world units and scene objects. The filter and the result both rely on each collision object's
 * user pointer holding its ColliderRecord.
 */
#include <cmath>

#include "platform/physics/detail/WorldState.h"

namespace herd::detail {

namespace {

// Rays read only the layer mask and the trigger setting, not the collision matrix.
struct LayerRayCallback : btCollisionWorld::ClosestRayResultCallback {
    LayerRayCallback(const btVector3& from, const btVector3& to, std::uint32_t layers, bool hitTriggers)
        : ClosestRayResultCallback(from, to), layers(layers), hitTriggers(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layers)) return false;
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* record = static_cast<const ColliderRecord*>(object->getUserPointer());
        // Objects without a record, or whose collider has died, are passed over here, so Raycast
        // can use a hit's record without a null check.
        if (!record || !record->handle.IsAlive()) return false;
        return hitTriggers || !record->trigger;
    }

    std::uint32_t layers;
    bool hitTriggers;
};

}  // namespace

std::optional<RaycastHit> WorldState::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                              LayerMask mask, bool hitTriggers) {
    // DeliverEvents sets delivering_, so a ray cast from an event hook skips the sync.
    if (!delivering_) Sync();
    if (aabbsStale_) {
        // After a step the broadphase still holds the boxes from before it.
        world_.updateAabbs();
        aabbsStale_ = false;
    }
    float length = glm::length(direction);
    // The negated comparisons also reject NaN. An infinite maxDistance passes, as reach is bounded
    // below.
    if (!(length > 0.0f) || !std::isfinite(length) || !std::isfinite(origin.x + origin.y + origin.z) || !(maxDistance > 0.0f))
        return std::nullopt;
    glm::vec3 unit = direction / length;
    // An unlimited ray ends just past the farthest corner of everything in the world.
    btVector3 low, high;
    broadphase_.getBroadphaseAabb(low, high);
    // Takes the farther face on each axis. From the origin, in a world spanning -10 to 10, this is
    // (10, 10, 10), about 17.3 long, so an unlimited ray reaches about 18.3.
    glm::vec3 farCorner = glm::max(glm::abs(origin - ToGlm(low)), glm::abs(origin - ToGlm(high)));
    float reach = std::min(maxDistance, glm::length(farCorner) + 1.0f);
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + unit * reach);
    LayerRayCallback callback(from, to, mask.bits, hitTriggers);
    world_.rayTest(from, to, callback);
    if (!callback.hasHit()) return std::nullopt;
    const auto* record = static_cast<const ColliderRecord*>(callback.m_collisionObject->getUserPointer());
    RaycastHit hit;
    hit.point = ToGlm(callback.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
    // The fraction runs over the cast segment, not maxDistance: 0.25 of a reach of 20 is 5.
    hit.distance = callback.m_closestHitFraction * reach;
    hit.collider = record->component;
    hit.object = &record->component->Object();
    hit.rigidbody = record->component->AttachedRigidBody();
    return hit;
}

}  // namespace herd::detail
