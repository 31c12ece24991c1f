// Which bodies and colliders are in the Bullet world, and where: records are
// polled each sync (cheap field and version comparisons), and an object whose
// physics parts changed is rebuilt whole.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/log/Log.h"
#include "platform/physics/detail/WorldState.h"
#include "platform/runtime/Project.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace herd::detail {

namespace {

// Sizes are already in world units, so nothing is scaled here. A kind outside the enum falls
// through to a sphere.
std::unique_ptr<btCollisionShape> MakeShape(const ScaledShape& s) {
    switch (s.kind) {
        case ScaledShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case ScaledShape::Kind::Capsule:
            // Bullet wants the full cylinder length between the cap centres: a halfSegment of 0.5
            // gives 1.0.
            return std::make_unique<btCapsuleShape>(s.radius, 2.0f * s.halfSegment);
        case ScaledShape::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
            // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
            float thinnest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
            // A box whose thinnest half extent is 0.02 gets a margin of at most 0.01.
            box->setMargin(std::min(box->getMargin(), 0.5f * thinnest));
            return box;
        }
    }
    return std::make_unique<btSphereShape>(s.radius);
}

// Bullet's damping d keeps (1 - d)^dt of the speed per step; drag asks for 1 / (1 + drag dt).
float DragToDamping(float drag, float step) {
    if (drag <= 0.0f) return 0.0f;
    // Raising 1 - d to the power of the step gives back exactly 1 / (1 + drag * step). With drag 1
    // and a step of 0.02, d is about 0.63, and 0.37^0.02 is about 0.98, which is 1 / 1.02. The
    // step must be above 0.
    return std::clamp(1.0f - std::pow(1.0f + drag * step, -1.0f / step), 0.0f, 1.0f);
}

// Goes through DragToDamping like the linear drag, so it is a drag and not a Bullet damping
// factor.
constexpr float kAngularDrag = 0.05f;

// Whether the collider's shape fields are as the record was built from.
bool ReadsTheSame(const Collider& c, const ColliderRecord& r) {
    // Uses the scale from build time, so a changed scale alone still reads the same here; PushBody
    // and PushCollider look for that.
    return c.center == r.centerRead && c.material == r.materialRead && c.ShapeAt(r.scale) == r.shapeRead;
}

// The offset is rotated but not scaled, so callers pass one with the scale already in it: a center
// of (0, 1, 0) at scale 2 comes in as (0, 2, 0).
btTransform Placement(const Transform& t, const glm::vec3& offset) {
    glm::quat rotation = t.Rotation();
    return btTransform(ToBt(rotation), ToBt(t.Position() + rotation * offset));
}

}  // namespace

void WorldState::Enlist(ConfigurableJoint& joint) {
    // The flag makes a repeated call harmless. PollJoints and DropScene clear it, so a joint that
    // left can enlist again.
    if (joint.inWorld_) return;
    joint.inWorld_ = true;
    auto record = std::make_unique<JointRecord>();
    record->handle = HandleOf(joint);
    record->component = &joint;
    record->scene = &joint.GetScene();
    record->id = NextId();
    joints_.push_back(std::move(record));
}

// The polls push moved transforms and mark objects for a rebuild; the rebuilds come after them,
// because they append to the lists being polled. Dropped records are only flagged on the way, and
// Compact frees them last, so pointers between records hold until then.
void WorldState::Sync() {
    PollBodies();
    PollColliders();
    PollJoints();
    RefreshChangedObjects();
    // A body that came or went changes what the colliders below it report.
    for (int round = 0; round < 4 && attachmentsChanged_; ++round) {
        // Cleared before the work, since a rebuild in this round may create or drop a body and
        // raise it again. If it is still raised after four rounds, the next Sync carries on.
        attachmentsChanged_ = false;
        RefreshAttachments();
        RefreshChangedObjects();
    }
    Compact();
}

void WorldState::PollBodies() {
    for (auto& up : bodies_) {
        BodyRecord& r = *up;
        if (r.removed) continue;
        if (!r.handle.IsAlive()) {
            // The object outlived its body, so its remaining colliders need new records without
            // that body.
            if (r.objectHandle.IsAlive()) MarkChanged(*r.object);
            DropBody(r);
            continue;
        }
        const RigidBody& b = *r.component;
        // These values are built into the Bullet body (mass, flags, collision group), so a
        // difference means a rebuild and not an update in place.
        if (!b.IsActive() || BodySettings::Of(b) != r.settings || r.object->Layer() != r.layer) {
            MarkChanged(*r.object);
            continue;
        }
        if (r.object->GetTransform().WorldVersion() != r.syncedVersion) PushBody(r);
    }
}

void WorldState::PollColliders() {
    for (auto& up : colliders_) {
        ColliderRecord& r = *up;
        if (r.removed) continue;
        if (!r.handle.IsAlive()) {
            if (r.objectHandle.IsAlive())
                MarkChanged(*r.object);
            else if (!r.body)
                DropCollider(r);
            continue;
        }
        const Collider& c = *r.component;
        if (!c.IsActive() || !c.Enabled() || c.isTrigger != r.trigger || r.object->Layer() != r.layer ||
            !ReadsTheSame(c, r)) {
            MarkChanged(*r.object);
            continue;
        }
        // A collider that shapes a body has no Bullet object of its own; PushBody moves it with
        // the body.
        if (!r.body && r.object->GetTransform().WorldVersion() != r.syncedVersion) PushCollider(r);
    }
}

void WorldState::PollJoints() {
    for (auto& up : joints_) {
        JointRecord& j = *up;
        if (j.handle.IsAlive() && j.component->IsActive()) continue;
        // An inactive joint leaves the world too, but its component lives on and must be free to
        // enlist again.
        if (j.handle.IsAlive()) j.component->inWorld_ = false;
        DropJointConstraint(j);
        // A null component is the mark that the erase below looks for.
        j.component = nullptr;
    }
    std::erase_if(joints_, [](const std::unique_ptr<JointRecord>& j) { return j->component == nullptr; });
}

void WorldState::RefreshChangedObjects() {
    std::vector<Handle<SceneObject>> changed;
    // Taking the list out first means marks made during a rebuild land in a fresh list and wait
    // for the next call.
    changed.swap(changed_);
    std::unordered_set<SceneObject*> done;
    for (const Handle<SceneObject>& handle : changed) {
        SceneObject* object = handle.Get();
        // A body and several colliders can each mark the same object; the set makes that one
        // rebuild.
        if (object && done.insert(object).second) RefreshObject(*object);
    }
}

// Whether a collider is fixed or follows a body is settled when its record is built, so a
// different attached body, or one that turned kinematic or dynamic, needs a rebuild. Colliders
// that shape a body are skipped, as they are tied to it directly.
void WorldState::RefreshAttachments() {
    for (auto& up : colliders_) {
        ColliderRecord& r = *up;
        if (r.removed || r.body || !r.handle.IsAlive()) continue;
        RigidBody* attached = r.component->AttachedRigidBody();
        bool dynamic = attached && !attached->isKinematic;
        if (attached != r.attached.Get() || dynamic != r.attachedDynamic) MarkChanged(*r.object);
    }
}

// Removes everything before creating anything, so no component ends up with two records. An
// inactive object is simply left without records.
void WorldState::RefreshObject(SceneObject& object) {
    RemoveObjectRecords(object);
    if (object.ActiveInHierarchy()) CreateObjectRecords(object);
}

// Bodies go first, and each takes the record of its shaping collider along. The second pass finds
// the colliders that still have a record.
void WorldState::RemoveObjectRecords(SceneObject& object) {
    for (const auto& c : object.Components()) {
        if (!c->IsAlive()) continue;
        auto* body = dynamic_cast<RigidBody*>(c.get());
        if (!body || !body->record_) continue;
        // A rebuild keeps the body's motion; leaving the world ends it.
        body->hasPendingVelocity_ = body->IsActive() && body->record_->IsDynamic();
        // Read before DropBody, which cuts the link to the record; AddRigid gives the speed to the
        // new body.
        body->pendingVelocity_ = body->hasPendingVelocity_ ? body->record_->LinearVelocity() : glm::vec3(0.0f);
        DropBody(*body->record_);
    }
    for (const auto& c : object.Components()) {
        if (!c->IsAlive()) continue;
        if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->record_)
            DropCollider(*collider->record_);
    }
}

void WorldState::CreateObjectRecords(SceneObject& object) {
    RigidBody* body = nullptr;
    std::vector<Collider*> colliders;
    for (const auto& c : object.Components()) {
        if (!c->IsAlive() || !c->IsActive()) continue;
        // The first active body wins; further ones on the same object get no record.
        if (auto* b = dynamic_cast<RigidBody*>(c.get()); b && !body) body = b;
        if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->Enabled())
            colliders.push_back(collider);
    }
    Collider* shaping = nullptr;
    if (body && !colliders.empty()) {
        // The first solid collider shapes the body, and a trigger does so only when there is no
        // solid one. With a trigger, solid A and solid B in that order, A shapes the body and the
        // other two become standalone.
        auto solid = std::find_if(colliders.begin(), colliders.end(), [](Collider* c) { return !c->isTrigger; });
        shaping = solid != colliders.end() ? *solid : colliders.front();
    }
    // The collider record comes before the body, which takes its shape and offset from it.
    ColliderRecord* primary = shaping ? CreateCollider(*shaping) : nullptr;
    if (body) CreateBody(*body, primary);
    for (Collider* collider : colliders)
        if (collider != shaping) AddStandalone(*CreateCollider(*collider));
}

// Builds the record and its shape but puts nothing in the Bullet world; that is left to
// AddStandalone or CreateBody. The returned pointer stays valid as the list grows, because the
// list holds the records by unique_ptr.
ColliderRecord* WorldState::CreateCollider(Collider& collider) {
    auto record = std::make_unique<ColliderRecord>();
    ColliderRecord& r = *record;
    SceneObject& object = collider.Object();
    r.handle = HandleOf(collider);
    r.objectHandle = HandleOf(object);
    r.component = &collider;
    r.object = &object;
    r.scene = &object.GetScene();
    r.id = IdOf(collider);
    r.trigger = collider.isTrigger;
    r.layer = object.Layer();
    r.scale = object.GetTransform().LossyScale();
    r.offset = collider.center * r.scale;
    if (std::string problem = collider.FieldProblem(); !problem.empty()) WarnOnce(r.id, object, problem);
    // The values read here are kept so that ReadsTheSame can later tell whether the shape is out
    // of date.
    r.shapeRead = collider.ShapeAt(r.scale);
    r.centerRead = collider.center;
    r.materialRead = collider.material;
    r.shape = MakeShape(r.shapeRead);
    RigidBody* attached = collider.AttachedRigidBody();
    r.attached = HandleOf(attached);
    r.attachedDynamic = attached && !attached->isKinematic;
    r.attachedId = attached ? IdOf(*attached) : 0;
    r.flags = (attached ? kHasBody : 0) | (r.attachedDynamic ? kDynamic : 0) | (r.trigger ? kTrigger : 0);
    r.syncedVersion = object.GetTransform().WorldVersion();
    collider.record_ = &r;
    colliders_.push_back(std::move(record));
    return &r;
}

void WorldState::AddStandalone(ColliderRecord& r) {
    const Collider& c = *r.component;
    const Transform& t = r.object->GetTransform();
    // One bit per layer: layer 5 gives 32. The layer must be from 0 to 31.
    int group = static_cast<int>(1u << r.layer);
    int mask = static_cast<int>(project_.CollisionMask(r.layer));
    // A trigger still takes part in overlap tests but pushes nothing.
    int responseFlag = r.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (r.attached) {
        // Below (or beside) a body: moved by its transform, with the speed of that motion.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, r.shape.get());
        auto follower = std::make_unique<btRigidBody>(info);
        // Bullet marks a body of mass 0 as static, and that flag has to go for it to count as
        // kinematic.
        follower->setCollisionFlags((follower->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                    btCollisionObject::CF_KINEMATIC_OBJECT | responseFlag);
        follower->setActivationState(DISABLE_DEACTIVATION);
        follower->setWorldTransform(Placement(t, r.offset));
        // Both placements start equal, so the first step sees no jump from the origin and derives
        // no speed from it.
        follower->setInterpolationWorldTransform(follower->getWorldTransform());
        r.own = std::move(follower);
    } else {
        auto fixed = std::make_unique<btCollisionObject>();
        fixed->setCollisionShape(r.shape.get());
        fixed->setCollisionFlags(fixed->getCollisionFlags() | responseFlag);
        fixed->setWorldTransform(Placement(t, r.offset));
        r.own = std::move(fixed);
    }
    r.own->setFriction(c.material.friction);
    r.own->setRestitution(c.material.bounciness);
    r.own->setUserPointer(&r);
    r.own->setUserIndex(static_cast<int>(r.attachedId));
    r.own->setUserIndex2(r.flags);
    if (auto* rigid = btRigidBody::upcast(r.own.get()))
        world_.addRigidBody(rigid, group, mask);
    else
        world_.addCollisionObject(r.own.get(), group, mask);
}

BodyRecord* WorldState::CreateBody(RigidBody& body, ColliderRecord* primary) {
    auto record = std::make_unique<BodyRecord>();
    BodyRecord& r = *record;
    SceneObject& object = body.Object();
    r.handle = HandleOf(body);
    r.objectHandle = HandleOf(object);
    r.component = &body;
    r.object = &object;
    r.scene = &object.GetScene();
    r.id = IdOf(body);
    r.settings = BodySettings::Of(body);
    r.layer = object.Layer();
    if (std::string problem = body.FieldProblem(); !problem.empty()) WarnOnce(r.id, object, problem);
    const Transform& t = object.GetTransform();
    r.position = r.lastStepPosition = t.Position();
    r.syncedVersion = t.WorldVersion();
    r.primary = primary;
    if (primary) {
        // Links both ways: from here on the two records are dropped together.
        primary->body = &r;
        r.centreOffset = primary->offset;
    }
    body.record_ = &r;
    bodies_.push_back(std::move(record));
    // Colliders on other objects may now report this body as theirs, so Sync has to check them
    // again.
    attachmentsChanged_ = true;
    // A kinematic body without a collider only marks a place for joints; drive
    // forces need no Bullet object for it.
    bool placeOnly = !primary && r.settings.isKinematic && options_.joints == PhysicsWorld::JointSolver::DriveForces;
    if (!placeOnly) AddRigid(r);
    // Cleared even when no Bullet body was made, so an old speed cannot turn up in a later
    // rebuild.
    body.hasPendingVelocity_ = false;
    return &r;
}

void WorldState::AddRigid(BodyRecord& r) {
    RigidBody& body = *r.component;
    ColliderRecord* primary = r.primary;
    bool kinematic = r.settings.isKinematic;
    // Bullet needs some shape even for a body without a collider; the record owns the empty one.
    btCollisionShape* shape = primary ? primary->shape.get() : (r.emptyShape = std::make_unique<btEmptyShape>()).get();
    float mass = kinematic ? 0.0f : body.UsableMass();
    // Bullet reads zero inertia as an infinite resistance to turning, which suits kinematic bodies
    // and frozen rotation.
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (!kinematic && !r.settings.freezeRotation) {
        if (primary)
            shape->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;  // a solid ball of 0.5 m radius
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = Placement(r.object->GetTransform(), r.centreOffset);
    // A drag that is not finite counts as none, which keeps NaN out of the damping.
    info.m_linearDamping = DragToDamping(std::isfinite(r.settings.drag) ? r.settings.drag : 0.0f, fixedStep_);
    info.m_angularDamping = DragToDamping(kAngularDrag, fixedStep_);
    if (primary) {
        info.m_friction = primary->component->material.friction;
        info.m_restitution = primary->component->material.bounciness;
    }
    r.rigid = std::make_unique<btRigidBody>(info);
    btRigidBody& rigid = *r.rigid;
    int flags = rigid.getCollisionFlags();
    if (kinematic) flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    if (primary && primary->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Set before the body is added, because the world sorts bodies by these flags on entry.
    rigid.setCollisionFlags(flags);
    // Without this flag the world would put its own gravity on the body when it is added, or when
    // world gravity is set later.
    if (!r.settings.useGravity) rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (r.settings.freezeRotation) {
        rigid.setAngularFactor(0.0f);
        rigid.setFlags(rigid.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);  // nothing can turn
    }
    // Sleeping bodies would stop refreshing trigger overlaps; the crowd never rests anyway.
    rigid.setActivationState(DISABLE_DEACTIVATION);
    // Null for a body without a collider, so readers of the pointer must allow for that.
    rigid.setUserPointer(primary);
    rigid.setUserIndex(static_cast<int>(r.id));
    rigid.setUserIndex2(primary ? primary->flags : 0);
    // A body without a collider takes part in no pair and no ray.
    int group = primary ? static_cast<int>(1u << r.layer) : 0;
    int mask = primary ? static_cast<int>(project_.CollisionMask(r.layer)) : 0;
    world_.addRigidBody(&rigid, group, mask);
    if (!r.settings.useGravity) rigid.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    if (body.hasPendingVelocity_ && !kinematic) {
        // Turns the locks into factors of 0 and 1: with only y locked, a kept speed of (1, 2, 3)
        // becomes (1, 0, 3).
        glm::vec3 free = glm::vec3(glm::not_(r.settings.locks));
        rigid.setLinearVelocity(ToBt(body.pendingVelocity_ * free));
    }
}

void WorldState::DropBody(BodyRecord& r) {
    if (r.removed) return;
    // Set first, because DropBody and DropCollider call each other and this ends the recursion.
    r.removed = true;
    if (r.rigid) {
        // Constraints refer to the Bullet body, so they leave the world before it does.
        for (auto& joint : joints_)
            if (joint->constrainedA == r.rigid.get() || joint->constrainedB == r.rigid.get()) DropJointConstraint(*joint);
        if (r.rigid->isInWorld()) world_.removeRigidBody(r.rigid.get());
    }
    if (r.handle.IsAlive()) r.component->record_ = nullptr;
    if (ColliderRecord* primary = r.primary) {
        // Both links are cut before the call; otherwise DropCollider would hand the record back to
        // DropBody and return without dropping it.
        r.primary = nullptr;
        primary->body = nullptr;
        DropCollider(*primary);
    }
    attachmentsChanged_ = true;
}

void WorldState::DropCollider(ColliderRecord& r) {
    if (r.removed) return;
    if (r.body) {
        DropBody(*r.body);  // the body cannot keep a shape that goes; it drops this record too
        return;
    }
    r.removed = true;
    if (r.own) {
        // Removal mirrors AddStandalone: a follower went in as a rigid body, a fixed collider as a
        // plain collision object.
        if (auto* rigid = btRigidBody::upcast(r.own.get()))
            world_.removeRigidBody(rigid);
        else
            world_.removeCollisionObject(r.own.get());
    }
    if (r.handle.IsAlive()) r.component->record_ = nullptr;
}

// Frees the shapes and Bullet objects of dropped records, which have left the world by now. It
// erases from both lists, so it must not run inside a loop over them.
void WorldState::Compact() {
    std::erase_if(bodies_, [](const std::unique_ptr<BodyRecord>& r) { return r->removed; });
    std::erase_if(colliders_, [](const std::unique_ptr<ColliderRecord>& r) { return r->removed; });
}

void WorldState::PushBody(BodyRecord& r) {
    const Transform& t = r.object->GetTransform();
    if (r.primary && t.LossyScale() != r.primary->scale) {
        MarkChanged(*r.object);  // a new size needs a new shape
        return;
    }
    r.position = t.Position();
    r.syncedVersion = t.WorldVersion();
    // A body that only marks a place has no Bullet object; the position stored above is what
    // ApplyDrive reads for it.
    if (!r.rigid) return;
    btTransform placement = Placement(t, r.centreOffset);
    r.rigid->setWorldTransform(placement);
    // A kinematic body keeps its last step's placement there: Bullet derives its speed from the two.
    if (r.IsDynamic()) r.rigid->setInterpolationWorldTransform(placement);
    // Refreshes the bounds now, so they match the new placement before the next step.
    if (r.rigid->getBroadphaseHandle()) world_.updateSingleAabb(r.rigid.get());
}

// Only for records without a body, since those have their own Bullet object.
void WorldState::PushCollider(ColliderRecord& r) {
    const Transform& t = r.object->GetTransform();
    RigidBody* attached = r.component->AttachedRigidBody();
    bool dynamic = attached && !attached->isKinematic;
    // The shape is built for one scale and the Bullet object for one kind of attachment, so either
    // change calls for a rebuild.
    if (t.LossyScale() != r.scale || attached != r.attached.Get() || dynamic != r.attachedDynamic) {
        MarkChanged(*r.object);
        return;
    }
    // The interpolation placement is left alone, so Bullet can derive a follower's speed from the
    // move.
    r.own->setWorldTransform(Placement(t, r.offset));
    world_.updateSingleAabb(r.own.get());
    r.syncedVersion = t.WorldVersion();
}

void WorldState::DropScene(const Scene& scene) {
    for (auto& joint : joints_) {
        if (joint->scene != &scene) continue;
        DropJointConstraint(*joint);
        if (joint->handle.IsAlive()) joint->component->inWorld_ = false;
        joint->component = nullptr;
    }
    // Joints go before the bodies, so the DropBody calls below find none of this scene's
    // constraints left.
    std::erase_if(joints_, [](const std::unique_ptr<JointRecord>& j) { return j->component == nullptr; });
    for (auto& body : bodies_)
        if (body->scene == &scene) DropBody(*body);
    for (auto& collider : colliders_)
        if (collider->scene == &scene) DropCollider(*collider);
    // Dead handles are tested first, so Get is only followed for a living object.
    std::erase_if(changed_, [&](const Handle<SceneObject>& h) { return !h.IsAlive() || &h.Get()->GetScene() == &scene; });
    Compact();
    lastTriggers_.clear();
    lastContacts_.clear();
}

void WorldState::WarnOnce(std::uint32_t id, const SceneObject& object, const std::string& problem) {
    // Rebuilds come through here again and again; only the first insert of an id logs. A different
    // problem on the same component therefore stays silent while its id is in the set.
    if (warned_.insert(id).second) Log::Warning("PHYSICS: " + object.Path() + ": " + problem);
}

}  // namespace herd::detail
