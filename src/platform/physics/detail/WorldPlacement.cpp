// Bringing component fields and transforms into Bullet before a step, and
// dynamic placements back out after it.

#include <algorithm>
#include <cmath>

#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/BulletShapes.h"
#include "platform/physics/detail/ShapeScale.h"
#include "platform/physics/detail/WorldImpl.h"
#include "platform/data/Project.h"
#include "platform/scene/SceneObject.h"

namespace herd::detail {

namespace {

constexpr float kMinMass = 1e-4f;

int GroupOf(int layer) { return static_cast<int>(1u << layer); }

void ApplyMaterial(btCollisionObject& object, const PhysicsMaterial& material) {
    object.setFriction(material.friction);
    object.setRestitution(material.bounciness);
}

// Bullet damps as v *= (1 - d)^dt; this d makes `drag` a rate per second.
float BulletDamping(float drag) { return drag > 0.0f ? 1.0f - std::exp(-drag) : 0.0f; }

btVector3 LockFactor(const glm::bvec3& locks) {
    return {locks.x ? 0.0f : 1.0f, locks.y ? 0.0f : 1.0f, locks.z ? 0.0f : 1.0f};
}

}  // namespace

void WorldImpl::TakeOutOfWorld(BodyEntry& entry) {
    if (entry.inWorld) world_.removeRigidBody(entry.body.get());
    entry.inWorld = false;
    entry.rebuild = true;
    walkStale_ = true;
}

void WorldImpl::TakeOutOfWorld(ColliderEntry& entry) {
    if (entry.shapesBody) {
        if (entry.body) TakeOutOfWorld(*entry.body);
        return;
    }
    if (entry.inWorld) world_.removeCollisionObject(entry.part.get());
    entry.inWorld = false;
    entry.rebuild = true;
}

const std::vector<ColliderEntry*>& WorldImpl::WalkedParts() {
    if (partsStale_) {
        parts_.clear();
        for (auto& entry : colliders_)
            if (!entry->shapesBody) parts_.push_back(entry.get());
        partsStale_ = false;
    }
    return parts_;
}

// Only what changed is read: the colliders named since the last step (a setter,
// their object's layer, a reconcile) and the parts whose transform moved. A shaping collider whose object something
// else moved is re-read by its body (RefreshBody). Both lists are walked merged in
// the world's order, so Bullet gets the calls a walk over every collider would make.
void WorldImpl::RefreshColliders() {
    std::sort(pendingColliders_.begin(), pendingColliders_.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->order < b->order; });
    auto pending = pendingColliders_.begin();
    const auto refreshPending = [&] {
        ColliderEntry& entry = **pending++;
        entry.pending = false;
        RefreshCollider(entry);
    };
    for (ColliderEntry* part : WalkedParts()) {
        while (pending != pendingColliders_.end() && (*pending)->order < part->order) refreshPending();
        if (pending != pendingColliders_.end() && *pending == part) {
            refreshPending();
            continue;
        }
        const Collider* collider = part->collider.Get();
        if (part->rebuild || (collider && collider->GetTransform().WorldVersion() != part->version))
            RefreshCollider(*part);
    }
    while (pending != pendingColliders_.end()) refreshPending();
    pendingColliders_.clear();
}

void WorldImpl::RefreshCollider(ColliderEntry& entry) {
    Collider* collider = entry.collider.Get();
    if (!collider) return;
    const Transform& transform = collider->GetTransform();
    std::uint64_t version = transform.WorldVersion();
    bool moved = version != entry.version;
    bool rescaled = transform.ScaleVersion() != entry.scaleVersion;
    ColliderBuild wanted{collider->Shape(), rescaled ? transform.LossyScale() : entry.built.scale, collider->Center(),
                         collider->IsTrigger(), collider->Object().Layer()};
    if (!entry.shape || wanted != entry.built) RebuildColliderShape(entry, wanted);
    if (collider->Material() != entry.material) {
        entry.material = collider->Material();
        if (btCollisionObject* object = entry.BulletObject()) ApplyMaterial(*object, entry.material);
    }
    if (!entry.shapesBody) {
        if (entry.rebuild) RebuildPart(entry);
        if (moved || !entry.inWorld) PushPart(entry);
    }
    entry.version = version;
    entry.scaleVersion = transform.ScaleVersion();
}

void WorldImpl::RebuildColliderShape(ColliderEntry& entry, const ColliderBuild& build) {
    TakeOutOfWorld(entry);
    std::unique_ptr<btCollisionShape> shape = MakeBulletShape(ScaledShape(build.shape, build.scale));
    if (entry.part) entry.part->setCollisionShape(shape.get());
    if (entry.shapesBody && entry.body && entry.body->body) entry.body->body->setCollisionShape(shape.get());
    entry.shape = std::move(shape);
    entry.scaledCenter = ScaledCenter(build.center, build.scale);
    entry.built = build;
}

void WorldImpl::RebuildPart(ColliderEntry& entry) {
    TakeOutOfWorld(entry);
    if (!entry.part) entry.part = std::make_unique<btCollisionObject>();
    btCollisionObject& part = *entry.part;
    part.setCollisionShape(entry.shape.get());
    part.setUserPointer(&entry);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (entry.built.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    part.setCollisionFlags(flags);
    // A part without a body never moves by itself: asleep, Bullet skips its box
    // each step and its broadphase leaf settles among the fixed ones. A part on a
    // body's object stays awake, so it still meets other parts.
    part.setActivationState(entry.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (Collider* collider = entry.collider.Get()) ApplyMaterial(part, collider->Material());
    entry.trigger = entry.built.trigger;
    entry.hasBody = entry.body != nullptr;
    entry.dynamic = false;
    PushPart(entry);
    int layer = entry.built.layer;
    world_.addCollisionObject(&part, GroupOf(layer), static_cast<int>(project_.CollisionMask(layer)));
    entry.inWorld = true;
    entry.rebuild = false;
}

void WorldImpl::PushPart(ColliderEntry& entry) {
    Collider* collider = entry.collider.Get();
    if (!collider || !entry.part) return;
    const Transform& t = collider->GetTransform();
    glm::quat rotation = t.Rotation();
    btTransform placement = MakeTransform(t.Position() + rotation * entry.scaledCenter, rotation);
    entry.part->setWorldTransform(placement);
    entry.part->setInterpolationWorldTransform(placement);
    if (entry.inWorld) world_.updateSingleAabb(entry.part.get());
}

const std::vector<BodyEntry*>& WorldImpl::WalkedBodies() {
    if (walkStale_) {
        walked_.clear();
        for (auto& entry : bodies_)
            if (!entry->Anchor()) walked_.push_back(entry.get());
        walkStale_ = false;
    }
    return walked_;
}

void WorldImpl::RefreshBodies(float dt) {
    // A body becomes an anchor at its first refresh: the list is rebuilt after it.
    bool anchorsMade = false;
    for (BodyEntry* entry : WalkedBodies()) {
        RefreshBody(*entry, dt);
        anchorsMade = anchorsMade || entry->Anchor();
    }
    if (anchorsMade) walkStale_ = true;
}

glm::bvec3 WorldImpl::LockedAxes(const BodyEntry& entry) const {
    const RigidBody& rb = *entry.rigidBody.Get();
    glm::bvec3 locks(rb.lockPositionX, rb.lockPositionY, rb.lockPositionZ);
    for (const JointEntry* joint : entry.owner->joints) {
        const ConfigurableJoint* j = joint->joint.Get();
        if (!j || !j->IsActive() || j->IsBroken()) continue;
        locks.x = locks.x || j->xMotion == JointMotion::Locked;
        locks.y = locks.y || j->yMotion == JointMotion::Locked;
        locks.z = locks.z || j->zMotion == JointMotion::Locked;
    }
    return locks;
}

BodyBuild WorldImpl::WantedBuild(const BodyEntry& entry) const {
    const RigidBody& rb = *entry.rigidBody.Get();
    BodyBuild build;
    build.kinematic = rb.isKinematic;
    build.trigger = entry.shapeCollider && entry.shapeCollider->built.trigger;
    // A kinematic body without a collider is only an anchor for joints; driven
    // joints read it without Bullet, constraints need it in the world.
    build.inWorld = entry.shapeCollider || !rb.isKinematic || options_.joints == JointSolver::Constraint;
    build.layer = rb.Object().Layer();
    build.mass = std::max(rb.mass, kMinMass);
    build.freezeRotation = rb.freezeRotation;
    build.useGravity = rb.useGravity;
    build.drag = rb.drag;
    build.locks = LockedAxes(entry);
    return build;
}

void WorldImpl::RefreshBody(BodyEntry& entry, float dt) {
    RigidBody* rb = entry.rigidBody.Get();
    if (!rb) return;
    // The shaping collider's size follows the object's scale (the body moves it).
    if (ColliderEntry* shaping = entry.shapeCollider;
        shaping && shaping->scaleVersion != rb->GetTransform().ScaleVersion())
        RefreshCollider(*shaping);
    // Settings are re-derived only when a setter, a joint or a part said so. A layer
    // reaches a body through its shaping collider: a body without one has no group.
    if (entry.rebuild || entry.settingsDirty) {
        BodyBuild wanted = WantedBuild(entry);
        const BodyBuild& built = entry.built;
        bool structural = wanted.kinematic != built.kinematic || wanted.trigger != built.trigger ||
                          wanted.inWorld != built.inWorld || wanted.layer != built.layer;
        if (entry.rebuild || structural)
            RebuildBody(entry, wanted);
        else if (wanted != built)
            ApplyMass(entry, wanted);
        entry.settingsDirty = false;
    }
    TakeInMotion(entry, *rb, dt, 1);
    entry.refreshedStep = stepCount_;
}

// An anchor is brought in by the first joint that reads it in a step; its velocity
// spans the steps since it was last read.
void WorldImpl::RefreshAnchor(BodyEntry& entry, float dt) {
    if (entry.refreshedStep == stepCount_) return;
    RigidBody* rb = entry.rigidBody.Get();
    if (!rb) return;
    const std::uint32_t steps = entry.placed ? stepCount_ - entry.refreshedStep : 1;
    TakeInMotion(entry, *rb, dt, steps);
    entry.refreshedStep = stepCount_;
}

void WorldImpl::TakeInMotion(BodyEntry& entry, RigidBody& rb, float dt, std::uint32_t steps) {
    const Transform& t = rb.GetTransform();
    bool moved = !entry.placed || t.WorldVersion() != entry.version;
    // A body not placed yet was pushed by its rebuild just before.
    if (t.WorldVersion() != entry.version) PushBody(entry);

    if (rb.velocityPending_) {
        if (entry.Dynamic()) entry.body->setLinearVelocity(ToBt(rb.pendingVelocity_) * LockFactor(entry.built.locks));
        rb.velocityPending_ = false;
    }
    if (rb.pendingForce_ != glm::vec3(0.0f)) {
        if (entry.Dynamic()) entry.body->applyCentralForce(ToBt(rb.pendingForce_));
        rb.pendingForce_ = glm::vec3(0.0f);
    }
    glm::vec3 origin = moved ? t.Position() : entry.lastOrigin;
    const float span = steps > 1 ? dt * static_cast<float>(steps) : dt;
    entry.kinematicVelocity = entry.placed && dt > 0.0f ? (origin - entry.lastOrigin) / span : glm::vec3(0.0f);
    entry.lastOrigin = origin;
    entry.placed = true;
}

// Made when a body first enters Bullet: anchors for driven joints never do.
btRigidBody& WorldImpl::BulletBody(BodyEntry& entry) {
    if (!entry.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &emptyShape_);
        entry.body = std::make_unique<btRigidBody>(info);
        entry.body->setActivationState(DISABLE_DEACTIVATION);
        entry.body->setContactProcessingThreshold(0.0f);
        entry.body->setFlags(entry.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    return *entry.body;
}

void WorldImpl::RebuildBody(BodyEntry& entry, const BodyBuild& build) {
    TakeOutOfWorld(entry);
    if (!build.inWorld && !entry.body) {
        // An anchor: only its build and placement are read (no collider shapes it).
        entry.offset = glm::vec3(0.0f);
        entry.built = build;
        entry.placed = false;
        PushBody(entry);
        entry.rebuild = false;
        return;
    }
    btRigidBody& body = BulletBody(entry);
    ColliderEntry* shaping = entry.shapeCollider;
    body.setCollisionShape(shaping && shaping->shape ? shaping->shape.get() : &emptyShape_);
    body.setUserPointer(shaping);
    entry.offset = shaping ? shaping->scaledCenter : glm::vec3(0.0f);
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                             btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                             btCollisionObject::CF_STATIC_OBJECT);
    if (build.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (build.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    if (shaping) {
        shaping->trigger = build.trigger;
        shaping->hasBody = true;
        shaping->dynamic = !build.kinematic;
        if (Collider* collider = shaping->collider.Get()) ApplyMaterial(body, collider->Material());
    }
    entry.built = build;
    ApplyMass(entry, build);
    entry.placed = false;
    PushBody(entry);
    if (build.inWorld) {
        int group = shaping ? GroupOf(build.layer) : 0;
        int mask = shaping ? static_cast<int>(project_.CollisionMask(build.layer)) : 0;
        world_.addRigidBody(&body, group, mask);
        entry.inWorld = true;
    }
    entry.rebuild = false;
}

void WorldImpl::ApplyMass(BodyEntry& entry, const BodyBuild& build) {
    btRigidBody& body = *entry.body;
    if (build.kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape = body.getCollisionShape();
        if (!build.freezeRotation && shape != &emptyShape_) shape->calculateLocalInertia(build.mass, inertia);
        body.setMassProps(build.mass, inertia);
        body.updateInertiaTensor();
    }
    body.setAngularFactor(build.freezeRotation ? 0.0f : 1.0f);
    int flags = body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    if (!build.freezeRotation) flags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    body.setFlags(flags);
    if (build.freezeRotation) body.setAngularVelocity(btVector3(0, 0, 0));
    btVector3 factor = LockFactor(build.locks);
    body.setLinearFactor(factor);
    body.setLinearVelocity(body.getLinearVelocity() * factor);
    body.setGravity(build.useGravity && !build.kinematic ? ToBt(project_.Gravity()) : btVector3(0, 0, 0));
    body.setDamping(BulletDamping(build.drag), 0.0f);
    entry.built.mass = build.mass;
    entry.built.freezeRotation = build.freezeRotation;
    entry.built.useGravity = build.useGravity;
    entry.built.drag = build.drag;
    entry.built.locks = build.locks;
}

void WorldImpl::PushBody(BodyEntry& entry) {
    const Transform& t = entry.rigidBody.Get()->GetTransform();
    entry.version = t.WorldVersion();
    // A kinematic anchor for joints only is read from lastOrigin: its turn is never needed.
    if (!entry.built.inWorld) return;
    glm::quat rotation = t.Rotation();
    entry.rotation = rotation;
    btTransform placement = MakeTransform(t.Position() + rotation * entry.offset, rotation);
    btRigidBody& body = *entry.body;
    if (entry.Dynamic()) {
        body.setCenterOfMassTransform(placement);
    } else if (entry.inWorld && entry.placed) {
        // Bullet derives a kinematic body's velocity from the last placement to this one.
        body.setWorldTransform(placement);
    } else {
        body.setWorldTransform(placement);
        body.setInterpolationWorldTransform(placement);
    }
}

void WorldImpl::PullDynamicBodies() {
    for (BodyEntry* entry : WalkedBodies()) {
        RigidBody* rb = entry->rigidBody.Get();
        if (!rb || !entry->inWorld || !entry->Dynamic()) continue;
        const btTransform& placement = entry->body->getWorldTransform();
        bool turns = !entry->built.freezeRotation;
        if (turns) entry->rotation = ToGlm(placement.getRotation());
        glm::vec3 position = ToGlm(placement.getOrigin()) - entry->rotation * entry->offset;
        Transform& t = rb->GetTransform();
        if (turns)
            t.SetPositionAndRotation(position, entry->rotation);
        else
            t.SetPosition(position);
        entry->version = t.WorldVersion();
    }
}

}  // namespace herd::detail
