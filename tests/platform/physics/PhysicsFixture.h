#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {

// Notes every physics event its object gets; an optional reaction runs inside the hook.
class PhysicsEvents : public Component {
public:
    struct Hit {
        std::string other;
        Collider* collider;
        RigidBody* rigidbody;
        std::vector<ContactPoint> contacts;
    };

    void OnTriggerEntry(Collider& other) override {
        triggers.push_back(other.Object().Name());
        if (onTrigger) onTrigger(other);
    }
    void OnCollisionBegin(const Collision& c) override {
        collisions.push_back({c.gameObject->Name(), c.collider, c.rigidbody, c.contacts});
    }
    void OnJointBreak(ConfigurableJoint&) override { ++breaks; }

    std::vector<std::string> triggers;
    std::vector<Hit> collisions;
    int breaks = 0;
    std::function<void(Collider&)> onTrigger;
};

// A running game with physics and helpers that build small scenes in code.
// Every frame is one fixed step of 0.02 s.
class PhysicsTest : public GameTest {
protected:
    explicit PhysicsTest(Project project = GameProject()) : game(std::move(project)) {}

    static constexpr double kStep = 0.02;

    Scene& Current() { return game.CurrentScene(); }
    SceneObject& Make(const std::string& name, const glm::vec3& position, SceneObject* parent = nullptr) {
        SceneObject& o = Current().CreateObject(name, parent);
        o.GetTransform().SetPosition(position);
        return o;
    }
    // A body without gravity unless asked, so tests control every motion.
    RigidBody& AddBody(SceneObject& o, bool kinematic = false, bool gravity = false) {
        auto& body = o.AddComponent<RigidBody>();
        body.SetKinematic(kinematic);
        body.SetUseGravity(gravity);
        return body;
    }
    SphereCollider& AddSphere(SceneObject& o, float radius = 0.5f, bool trigger = false) {
        auto& s = o.AddComponent<SphereCollider>();
        s.radius = radius;
        s.SetTrigger(trigger);
        return s;
    }
    BoxCollider& AddBox(SceneObject& o, const glm::vec3& size, bool trigger = false) {
        auto& b = o.AddComponent<BoxCollider>();
        b.size = size;
        b.SetTrigger(trigger);
        return b;
    }
    CapsuleCollider& AddCapsule(SceneObject& o, float radius, float height) {
        auto& c = o.AddComponent<CapsuleCollider>();
        c.radius = radius;
        c.height = height;
        return c;
    }
    PhysicsEvents& Listen(SceneObject& o) { return o.AddComponent<PhysicsEvents>(); }
    int Layer(const char* name) { return game.GetProject().LayerIndex(name); }
    void Steps(int n) { game.Frames(n, kStep); }

    TestGame game;
};

}  // namespace herd::test
