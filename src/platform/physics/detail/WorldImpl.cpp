#include "platform/physics/detail/WorldImpl.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "platform/physics/detail/BulletConvert.h"
#include "platform/data/Project.h"

namespace herd::detail {

namespace {

// A contact's friction and bounciness are the averages of the two surfaces, so a
// bouncy ball bounces off a plain floor.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

}  // namespace

btCollisionObject* ColliderEntry::BulletObject() const {
    if (shapesBody) return body ? body->body.get() : nullptr;
    return part.get();
}

ColliderEntry* EntryOf(const btCollisionObject* object) {
    return object ? static_cast<ColliderEntry*>(object->getUserPointer()) : nullptr;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    const ColliderEntry* first = EntryOf(static_cast<const btCollisionObject*>(a->m_clientObject));
    const ColliderEntry* second = EntryOf(static_cast<const btCollisionObject*>(b->m_clientObject));
    if (!first || !second || first->owner == second->owner) return false;
    if (first->dynamic || second->dynamic) return true;
    // Triggers report to anything with a body; static and kinematic solids never respond to each other.
    return (first->trigger || second->trigger) && (first->hasBody || second->hasBody);
}

WorldImpl::WorldImpl(const Project& project, PhysicsWorldOptions options)
    : project_(project),
      options_(options),
      bullet_(MakeBulletWorld(config_, broadphase_, project.PhysicsThreads())),
      dispatcher_(*bullet_.dispatcher),
      world_(*bullet_.world) {
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    world_.setGravity(ToBt(project.Gravity()));
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    // Contacts only come within Bullet's breaking distance anyway; boxes swept over
    // the predicted motion would double the box updates and find no contact sooner.
    world_.getDispatchInfo().m_useContinuous = false;
    // Boxes of sleeping (static) parts are brought up to date when they move.
    world_.setForceUpdateAllAabbs(false);
    // A crowd moves as one: colliding the moving tree once per step beats one query
    // per moved body, and boxes stretched a little along the motion move less often.
    broadphase_.m_deferedcollide = true;
    broadphase_.setVelocityPrediction(0.25f);
    // Up to ten solver passes, fewer once no impulse changes by more than
    // 0.01 N s in a pass (1 cm/s for a person).
    world_.getSolverInfo().m_numIterations = 10;
    world_.getSolverInfo().m_leastSquaresResidualThreshold = 1e-4f;
}

WorldImpl::~WorldImpl() {
    EmptyBulletWorld();
    for (auto& joint : joints_) DropConstraint(*joint);
    for (auto& collider : colliders_)
        if (Collider* c = collider->collider.Get()) c->entry_ = nullptr;
    for (auto& body : bodies_)
        if (RigidBody* rb = body->rigidBody.Get()) rb->entry_ = nullptr;
}

void WorldImpl::Step(float dt) {
    ++stepCount_;
    SyncDirtyObjects();
    RefreshColliders();
    RefreshBodies(dt);
    ApplyJoints(dt);
    world_.stepSimulation(dt, 1, dt);
    CollectBrokenConstraints();
    PullDynamicBodies();
    layersBehind_ = ~0u;
    CollectPairs();
    DeliverEvents();
    DeliverJointBreaks();
}

// Rays after a step see bodies where the step left them; the boxes are brought up
// to date by the first ray of a step that can hit their layer, or else by the
// next step itself. A body off the ray's layers is never hit, stale box or not.
void WorldImpl::UpdateBoxesOfMovedBodies(LayerMask mask) {
    const std::uint32_t due = layersBehind_ & mask.bits;
    if (due == 0) return;
    layersBehind_ &= ~due;
    for (BodyEntry* body : WalkedBodies()) {
        if (!body->inWorld || !body->Dynamic()) continue;
        const btBroadphaseProxy* proxy = body->body->getBroadphaseHandle();
        if (proxy && (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & due))
            world_.updateSingleAabb(body->body.get());
    }
}

void WorldImpl::DropScene(const Scene& scene) {
    // Leave in the order things came, so what stays behind does not depend on hashing.
    std::vector<const LifeToken*> keys;
    auto note = [&](ObjectState* state) {
        if (state->scene != &scene || state->leaving) return;
        state->leaving = true;
        keys.push_back(state->object.Token().get());
    };
    for (auto& body : bodies_) note(body->owner);
    for (auto& collider : colliders_) note(collider->owner);
    for (auto& joint : joints_) note(joint->owner);
    // Leaving a level empties the world: Bullet is emptied at once, which leaves it as
    // the removals one by one would, without their scans of every pair.
    if (keys.size() == states_.size()) EmptyBulletWorld();
    // Constraints of the scene's bodies go first, so no removed body looks for its own.
    for (auto& joint : joints_)
        if ((joint->boundA && joint->boundA->owner->scene == &scene) ||
            (joint->boundB && joint->boundB->owner->scene == &scene))
            DropConstraint(*joint);
    // The lists are thinned once at the end: erasing entry by entry is quadratic in bodies.
    dropping_ = true;
    for (const LifeToken* key : keys) RemoveState(key);
    dropping_ = false;
    std::erase_if(bodies_, [](const auto& b) { return b->gone; });
    std::erase_if(colliders_, [](const auto& c) { return c->gone; });
    std::erase_if(joints_, [](const auto& j) { return j->gone; });
    std::erase_if(dirty_, [&](const Dirty& d) {
        if (d.scene != &scene) return false;
        dirtyKeys_.Remove(d.object.Token().get());
        return true;
    });
}

// Bullet removes an object by scanning every pair twice and its list of moving bodies
// once: for a crowd that is quadratic. With the pairs gone first and each removal
// taking the head of its list, every removal is short.
void WorldImpl::EmptyBulletWorld() {
    while (world_.getNumConstraints() > 0) world_.removeConstraint(world_.getConstraint(0));
    struct EveryPair : btOverlapCallback {
        bool processOverlap(btBroadphasePair&) override { return true; }
    } everyPair;
    broadphase_.getOverlappingPairCache()->processAllOverlappingPairs(&everyPair, &dispatcher_);
    btAlignedObjectArray<btRigidBody*>& moving = world_.getNonStaticRigidBodies();
    while (moving.size() > 0) world_.removeRigidBody(moving[0]);
    btCollisionObjectArray& objects = world_.getCollisionObjectArray();
    while (objects.size() > 0) world_.removeCollisionObject(objects[objects.size() - 1]);
    // Our entries follow without calling Bullet again.
    for (auto& body : bodies_) {
        body->inWorld = false;
        TakeOutOfWorld(*body);
    }
    for (auto& collider : colliders_) {
        collider->inWorld = false;
        TakeOutOfWorld(*collider);
    }
}

PhysicsStats WorldImpl::Stats() const {
    return {static_cast<int>(bodies_.size()), static_cast<int>(colliders_.size()), static_cast<int>(joints_.size()),
            touchingCount_, overlappingCount_};
}

glm::vec3 WorldImpl::VelocityOf(const BodyEntry& entry) {
    if (entry.built.kinematic || !entry.body) return entry.kinematicVelocity;
    return ToGlm(entry.body->getLinearVelocity());
}

}  // namespace herd::detail
