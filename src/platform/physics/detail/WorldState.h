#pragma once

// The physics world's insides. Bullet types live here and in the .cpp files that
// include this header; no header outside detail/ includes it.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace herd {
class Project;
class Scene;
}  // namespace herd

namespace herd::detail {

// Bits in each Bullet object's user index 2, read by the pair filter and the event collector.
// Its user index holds the id of the body it belongs to, 0 for none.
enum PairFlags : int { kHasBody = 1, kDynamic = 2, kTrigger = 4 };

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// A RigidBody's fields as the world last read them; a difference means a rebuild.
struct BodySettings {
    float mass = 1.0f;
    float drag = 0.0f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    glm::bvec3 locks{false};
    static BodySettings Of(const RigidBody& body);
    friend bool operator==(const BodySettings&, const BodySettings&) = default;
};

struct ColliderRecord;

// One RigidBody in the world.
struct BodyRecord {
    Handle<RigidBody> handle;
    Handle<SceneObject> objectHandle;
    RigidBody* component = nullptr;  // dereference only while `handle` is alive
    SceneObject* object = nullptr;
    const Scene* scene = nullptr;
    std::uint32_t id = 0;
    BodySettings settings;
    int layer = 0;
    std::unique_ptr<btCollisionShape> emptyShape;  // the shape of a body without a collider
    // Null for a kinematic body without a collider: it only tells joints where it is.
    std::unique_ptr<btRigidBody> rigid;
    ColliderRecord* primary = nullptr;
    glm::vec3 centreOffset{0.0f};  // object origin to the body's centre, in the object's axes
    std::uint64_t syncedVersion = 0;
    glm::vec3 position{0.0f};       // object origin as the world holds it
    glm::vec3 lastStepPosition{0.0f};
    glm::vec3 kinematicVelocity{0.0f};
    glm::bvec3 appliedLocks{false};
    glm::bvec3 wantedLocks{false};
    bool removed = false;

    bool IsDynamic() const { return !settings.isKinematic; }
    glm::vec3 LinearVelocity() const;
};

// One enabled Collider in the world: either the shape of the body on its object,
// or an object of its own that follows its transform.
struct ColliderRecord {
    Handle<Collider> handle;
    Handle<SceneObject> objectHandle;
    Collider* component = nullptr;  // dereference only while `handle` is alive
    SceneObject* object = nullptr;
    const Scene* scene = nullptr;
    std::uint32_t id = 0;
    bool trigger = false;
    int layer = 0;
    int flags = 0;
    glm::vec3 scale{1.0f};
    glm::vec3 offset{0.0f};  // the scaled centre, in the object's axes
    // The fields as read, so edits between steps show.
    ScaledShape shapeRead;
    glm::vec3 centerRead{0.0f};
    PhysicsMaterial materialRead;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> own;  // null when it is its body's shape
    BodyRecord* body = nullptr;              // the body it shapes
    Handle<RigidBody> attached;              // the body its events name
    std::uint32_t attachedId = 0;
    bool attachedDynamic = false;
    std::uint64_t syncedVersion = 0;
    bool removed = false;

    btCollisionObject* BulletObject() const { return own ? own.get() : body->rigid.get(); }
};

struct JointRecord {
    Handle<ConfigurableJoint> handle;
    ConfigurableJoint* component = nullptr;
    const Scene* scene = nullptr;
    std::uint32_t id = 0;
    Handle<RigidBody> ownBody;
    // The constraint form only.
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    btRigidBody* constrainedA = nullptr;
    btRigidBody* constrainedB = nullptr;
};

// An event found after a step, between two colliders ordered by id.
struct PairEvent {
    std::uint64_t key;
    Handle<Collider> a, b;
    std::vector<ContactPoint> contactsForA;  // normals point from b toward a
};

struct PairSeen {
    std::uint64_t key;
    ColliderRecord* a;
    ColliderRecord* b;
    btPersistentManifold* manifold;
    bool aIsBody0;
};

// Drops broadphase pairs the rules make pointless: layers that do not collide,
// pairs without a body, and solid pairs without a dynamic body.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

class WorldState {
public:
    WorldState(const Project& project, PhysicsWorld::Options options);
    ~WorldState();

    void Step(float dt);
    void DropScene(const Scene& scene);
    void MarkChanged(SceneObject& object) { changed_.push_back(HandleOf(object)); }
    void Enlist(ConfigurableJoint& joint);
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      LayerMask mask, bool hitTriggers);

    // Applies membership and placement changes made since the last step.
    void Sync();

    // Access for the components' own operations.
    static BodyRecord* RecordOf(const RigidBody& body) { return body.record_; }
    static void SetPendingVelocity(RigidBody& body, const glm::vec3& v);
    static void AddPendingForce(RigidBody& body, const glm::vec3& f) { body.pendingForce_ += f; }

    std::size_t BodyCount() const { return bodies_.size(); }

private:
    // Membership (Membership.cpp).
    void PollBodies();
    void PollColliders();
    void PollJoints();
    void RefreshChangedObjects();
    void RefreshAttachments();
    void RefreshObject(SceneObject& object);
    void RemoveObjectRecords(SceneObject& object);
    void CreateObjectRecords(SceneObject& object);
    BodyRecord* CreateBody(RigidBody& body, ColliderRecord* primary);
    void AddRigid(BodyRecord& record);
    // The record and its shape; AddStandalone or CreateBody then puts it in the world.
    ColliderRecord* CreateCollider(Collider& collider);
    void AddStandalone(ColliderRecord& record);
    void DropBody(BodyRecord& record);
    void DropCollider(ColliderRecord& record);
    void DropJointConstraint(JointRecord& record);
    void Compact();
    void PushBody(BodyRecord& record);
    void PushCollider(ColliderRecord& record);
    void WarnOnce(std::uint32_t id, const SceneObject& object, const std::string& problem);
    std::uint32_t NextId() { return ++lastId_; }
    template <class C>
    std::uint32_t IdOf(C& component) {
        if (component.physicsId_ == 0) component.physicsId_ = NextId();
        return component.physicsId_;
    }

    // Before and after Bullet's step (WorldState.cpp).
    void UpdateKinematicVelocities(float dt);
    void ApplyPendingMotion();
    void ApplyLocks();
    void PullDynamicBodies();

    // Joints (JointDrives.cpp).
    void ApplyJoints(float dt);
    void ApplyDrive(JointRecord& joint, BodyRecord& body, BodyRecord& target, float dt);
    void UpdateConstraint(JointRecord& joint, BodyRecord& body, BodyRecord& target, float dt);
    void CollectConstraintBreaks();
    void Break(JointRecord& joint);

    // Events (StepEvents.cpp).
    void CollectEvents();
    void DeliverEvents();
    void DeliverTrigger(const Handle<Collider>& self, const Handle<Collider>& other);
    void DeliverCollision(const Handle<Collider>& self, const Handle<Collider>& other,
                          const std::vector<ContactPoint>& contacts);

    const Project& project_;
    PhysicsWorld::Options options_;
    float fixedStep_;
    btDefaultCollisionConfiguration collisionConfig_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    PairFilter pairFilter_;  // before the world, which points to it
    btDiscreteDynamicsWorld world_;

    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<std::unique_ptr<JointRecord>> joints_;
    std::vector<Handle<SceneObject>> changed_;
    std::unordered_set<std::uint32_t> warned_;
    std::uint32_t lastId_ = 0;
    bool attachmentsChanged_ = false;
    bool aabbsStale_ = false;
    bool delivering_ = false;

    std::vector<PairSeen> seenTriggers_, seenContacts_;
    std::vector<std::uint64_t> lastTriggers_, lastContacts_;  // sorted keys of the previous step
    std::vector<PairEvent> triggerEvents_, contactEvents_;
    std::vector<Handle<ConfigurableJoint>> breaks_;
};

}  // namespace herd::detail
