#pragma once

// Internal to the physics world: only .cpp files of platform/physics include it.

#include <cstdint>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/detail/TokenSet.h"
#include "platform/scene/Handle.h"

namespace herd {
class Project;
class Scene;
class SceneObject;
}  // namespace herd

namespace herd::detail {

struct BodyEntry;
struct ObjectState;

// What a collider's Bullet object was last built from; any difference rebuilds it.
struct ColliderBuild {
    ColliderShape shape;
    glm::vec3 scale{1.0f};
    glm::vec3 center{0.0f};
    bool trigger = false;
    int layer = 0;
    friend bool operator==(const ColliderBuild&, const ColliderBuild&) = default;
};

// A pair this collider (the lower id of the two) touched or overlapped lately.
struct PairStamp {
    std::uint32_t partner = 0;
    std::uint32_t step = 0;  // the last step it was seen in
    bool trigger = false;
};

// One enabled collider of an active object. It shapes its object's body (the
// first collider there) or has a Bullet object of its own (a "part").
struct ColliderEntry {
    Handle<Collider> collider;
    ObjectState* owner = nullptr;
    std::uint32_t id = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> part;
    BodyEntry* body = nullptr;  // the body on the same object
    bool shapesBody = false;
    bool inWorld = false;  // parts only; a body's own flag covers a shaping collider
    bool rebuild = true;
    ColliderBuild built;
    PhysicsMaterial material{-1.0f, -1.0f};
    glm::vec3 scaledCenter{0.0f};
    std::uint64_t version = 0;
    std::uint64_t scaleVersion = 0;  // of the transform, when built.scale was read
    std::uint64_t order = 0;  // place in the world's list: the order colliders are refreshed in
    bool pending = false;     // to be re-read at the next step's refresh
    // For pair filtering: set at each rebuild.
    bool trigger = false;
    bool hasBody = false;
    bool dynamic = false;
    std::vector<PairStamp> pairs;
    bool gone = false;  // dropped with its scene, erased from the list afterwards

    btCollisionObject* BulletObject() const;
};

// What a body's Bullet object was last built from.
struct BodyBuild {
    bool kinematic = false;
    bool trigger = false;
    bool inWorld = false;
    int layer = 0;
    float mass = 0.0f;
    bool freezeRotation = false;
    bool useGravity = true;
    float drag = 0.0f;
    glm::bvec3 locks{false};
    friend bool operator==(const BodyBuild&, const BodyBuild&) = default;
};

// One RigidBody of an active object.
struct BodyEntry {
    Handle<RigidBody> rigidBody;
    ObjectState* owner = nullptr;
    std::unique_ptr<btRigidBody> body;  // made when it first enters Bullet
    ColliderEntry* shapeCollider = nullptr;
    bool inWorld = false;
    bool rebuild = true;
    BodyBuild built;
    glm::vec3 offset{0.0f};  // the shaping collider's scaled centre
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // as last pushed or pulled
    std::uint64_t version = 0;
    glm::vec3 lastOrigin{0.0f};
    glm::vec3 kinematicVelocity{0.0f};
    bool placed = false;
    // The RigidBody's settings or its joints' locks changed: re-derive the build.
    bool settingsDirty = true;
    std::uint32_t refreshedStep = 0;  // anchors: the step they were last brought in
    bool gone = false;  // dropped with its scene, erased from the list afterwards

    bool Dynamic() const { return !built.kinematic; }
    // A kinematic body without a collider, outside Bullet: only joints read it,
    // so it is brought in when they do instead of on every step.
    bool Anchor() const { return !built.inWorld && !rebuild && !settingsDirty; }
};

// Which of the world's parts a component type is, if any.
enum class PartKind : unsigned char { None, Body, Collider, Joint };

// What an object should have in the world right now, in component order.
struct WantedParts {
    RigidBody* body = nullptr;
    std::vector<Collider*> colliders;
    std::vector<ConfigurableJoint*> joints;
    bool Empty() const { return !body && colliders.empty() && joints.empty(); }
};

// One active ConfigurableJoint; the constraint only with JointSolver::Constraint.
struct JointEntry {
    Handle<ConfigurableJoint> joint;
    ObjectState* owner = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    BodyEntry* boundA = nullptr;
    BodyEntry* boundB = nullptr;
    JointDrive builtDrives[3];
    float builtBreakForce = -1.0f;
    bool gone = false;  // dropped with its scene, erased from the list afterwards
};

// Everything the world holds for one scene object.
struct ObjectState {
    Handle<SceneObject> object;
    const Scene* scene = nullptr;
    BodyEntry* body = nullptr;
    std::vector<ColliderEntry*> colliders;  // in component order
    std::vector<JointEntry*> joints;
    bool leaving = false;  // noted by DropScene
};

// A pair that started overlapping or touching in the last step.
struct PairEvent {
    std::uint64_t key = 0;
    ColliderEntry* first = nullptr;  // the lower id
    ColliderEntry* second = nullptr;
    const btPersistentManifold* manifold = nullptr;
};

// Decides which broadphase pairs are worth a narrow test: layers must collide, and
// the pair must be able to produce a response or an event.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

ColliderEntry* EntryOf(const btCollisionObject* object);

// Bullet's world (`Base`: the serial or the threaded one) without the motion it predicts
// before finding contacts: that prediction only feeds swept boxes and continuous
// collision, both off here.
template <class Base>
class SteppedWorld : public Base {
public:
    using Base::Base;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < this->m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = this->m_nonStaticRigidBodies[i];
            // Damping costs two powers per body; most bodies have none.
            bool damped = body->getLinearDamping() > 0.0f || body->getAngularDamping() > 0.0f;
            if (damped && !body->isStaticOrKinematicObject()) body->applyDamping(timeStep);
        }
    }
};

// The dispatcher, solver and world of one physics world: Bullet's serial classes, or with
// the threaded library its threaded ones (WorldThreads.cpp).
struct BulletWorld {
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    int threads = 1;
};
BulletWorld MakeBulletWorld(btCollisionConfiguration& config, btBroadphaseInterface& broadphase, int wantedThreads);

class WorldImpl {
public:
    WorldImpl(const Project& project, PhysicsWorldOptions options);
    ~WorldImpl();

    void MarkDirty(SceneObject& object);
    void MarkChanged(Collider& collider);
    void Step(float dt);
    void DropScene(const Scene& scene);
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      LayerMask mask, bool hitTriggers);
    static glm::vec3 VelocityOf(const BodyEntry& entry);
    PhysicsStats Stats() const;

    void UpdateBoxesOfMovedBodies(LayerMask mask);

private:
    // Entering and leaving (WorldSync.cpp).
    void SyncDirtyObjects();
    void Reconcile(const Handle<SceneObject>& handle, const Scene* scene);
    void ReadWantedParts(SceneObject* object);
    PartKind KindOf(const Component& component);
    BodyEntry* AddBody(ObjectState& state, RigidBody& rigidBody);
    ColliderEntry* AddCollider(ObjectState& state, Collider& collider);
    JointEntry* AddJoint(ObjectState& state, ConfigurableJoint& joint);
    void RemoveBody(BodyEntry* entry);
    void RemoveCollider(ColliderEntry* entry);
    void RemoveJoint(JointEntry* entry);
    void BindShapes(ObjectState& state);
    void RemoveState(const LifeToken* key);
    void EmptyBulletWorld();

    // Bringing fields and placements in, writing placements out (WorldPlacement.cpp).
    void RefreshColliders();
    void RefreshBodies(float dt);
    void RefreshCollider(ColliderEntry& entry);
    void MarkPending(ColliderEntry& entry);
    const std::vector<ColliderEntry*>& WalkedParts();
    void RefreshBody(BodyEntry& entry, float dt);
    void RefreshAnchor(BodyEntry& entry, float dt);
    void TakeInMotion(BodyEntry& entry, RigidBody& rb, float dt, std::uint32_t steps);
    const std::vector<BodyEntry*>& WalkedBodies();
    void RebuildColliderShape(ColliderEntry& entry, const ColliderBuild& build);
    void RebuildPart(ColliderEntry& entry);
    void RebuildBody(BodyEntry& entry, const BodyBuild& build);
    btRigidBody& BulletBody(BodyEntry& entry);
    void ApplyMass(BodyEntry& entry, const BodyBuild& build);
    void TakeOutOfWorld(BodyEntry& entry);
    void TakeOutOfWorld(ColliderEntry& entry);
    BodyBuild WantedBuild(const BodyEntry& entry) const;
    glm::bvec3 LockedAxes(const BodyEntry& entry) const;
    void PushPart(ColliderEntry& entry);
    void PushBody(BodyEntry& entry);
    void PullDynamicBodies();

    // Joints (WorldJoints.cpp).
    void ApplyJoints(float dt);
    void ApplyDriveForce(JointEntry& entry, ConfigurableJoint& joint, float dt);
    void UpdateConstraint(JointEntry& entry, ConfigurableJoint& joint, float dt);
    void DropConstraint(JointEntry& entry);
    void CollectBrokenConstraints();
    void BreakJoint(ConfigurableJoint& joint);
    void DeliverJointBreaks();

    // Events (WorldEvents.cpp).
    void CollectPairs();
    void DeliverEvents();
    void DeliverTrigger(const ColliderEntry& self, const ColliderEntry& other);
    void DeliverCollision(const ColliderEntry& self, const ColliderEntry& other, const btPersistentManifold& manifold);

    const Project& project_;
    PhysicsWorldOptions options_;
    btDefaultCollisionConfiguration config_;
    btDbvtBroadphase broadphase_;
    BulletWorld bullet_;
    btCollisionDispatcher& dispatcher_;
    btDiscreteDynamicsWorld& world_;
    btEmptyShape emptyShape_;
    PairFilter filter_;

    std::vector<std::unique_ptr<BodyEntry>> bodies_;  // in the order they came
    // The bodies every step brings in and writes back: all but the anchors, in the
    // same order; rebuilt when a body came, went or changed.
    std::vector<BodyEntry*> walked_;
    bool walkStale_ = true;
    int constraintCount_ = 0;  // live Bullet constraints (JointSolver::Constraint)
    bool dropping_ = false;    // a scene leaves: entries are marked gone, erased at the end
    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    // The colliders a step reads: those a setter, a layer change or a reconcile
    // named since the last step, and the parts (not shaping a body), whose
    // transforms are checked for a move. Both read in the order of colliders_.
    std::vector<ColliderEntry*> pendingColliders_;
    std::vector<ColliderEntry*> parts_;
    bool partsStale_ = true;
    std::uint64_t nextColliderOrder_ = 0;
    std::vector<std::unique_ptr<JointEntry>> joints_;
    // Keyed by the object's life token, which the state's handle keeps alive.
    std::unordered_map<const LifeToken*, ObjectState> states_;
    WantedParts wanted_;  // read anew by each reconcile, kept for its storage
    // Each component type's kind, found once: a cast per part per component is most of
    // what entering costs.
    std::vector<std::pair<const std::type_info*, PartKind>> partKinds_;
    struct Dirty {
        Handle<SceneObject> object;
        const Scene* scene;
    };
    std::vector<Dirty> dirty_;
    TokenSet dirtyKeys_;
    std::uint32_t nextColliderId_ = 1;

    std::uint32_t stepCount_ = 0;
    int overlappingCount_ = 0;  // trigger pairs of the last step
    int touchingCount_ = 0;     // contact pairs of the last step
    std::vector<PairEvent> triggerEvents_;
    std::vector<PairEvent> collisionEvents_;
    std::vector<Handle<ConfigurableJoint>> brokenJoints_;
    std::uint32_t layersBehind_ = 0;  // layers whose dynamic bodies moved since their broadphase boxes were updated
};

}  // namespace herd::detail
