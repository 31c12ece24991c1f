/*
 * Shared base for the physics tests: a game advanced in fixed 0.02 s frames, helpers that create
 * objects and bodies, and a recorder component that turns physics events into text. Every recorder
 * made through the fixture appends to the same log, so the order of lines across objects can be
 * checked as well as their content. A test typically places objects, records some of them, steps
 * and compares the taken log.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {

// Writes every physics event its object gets into a shared log, as
// "receiver:Kind:other".
class PhysicsRecorder : public Component {
public:
    explicit PhysicsRecorder(std::vector<std::string>& log) : log_(log) {}

    void OnTriggerEntry(Collider& other) override { Note("Trigger", other.Object().Name()); }
    void OnCollisionBegin(const Collision& collision) override {
        Note("Collision", collision.gameObject->Name());
        collisions.push_back(collision);
    }
    void OnJointBreak(ConfigurableJoint&) override { Note("JointBreak", ""); }

    // Kept beside the text log for tests that need contacts or the other side's components.
    std::vector<Collision> collisions;  // only valid for the values, not the pointers

private:
    // An event without another party drops the last part, as in "Follower:JointBreak".
    void Note(const char* kind, const std::string& other) {
        log_.push_back(Object().Name() + ":" + kind + (other.empty() ? "" : ":" + other));
    }
    // A reference, so the vector must outlive every event the recorder can still get.
    std::vector<std::string>& log_;
};

// A test game stepped one physics step per frame, with helpers to place bodies.
class PhysicsTest : public GameTest {
protected:
    static constexpr double kStep = 0.02;

    void Steps(int n) { game.Frames(n, kStep); }

    SceneObject& Object(const std::string& name, const glm::vec3& position, SceneObject* parent = nullptr) {
        SceneObject& o = scene.CreateObject(name, parent);
        o.GetTransform().SetPosition(position);
        return o;
    }
    // A dynamic sphere without gravity unless asked.
    RigidBody& Ball(SceneObject& o, float radius = 0.5f, bool gravity = false) {
        o.AddComponent<SphereCollider>().SetRadius(radius);
        auto& body = o.AddComponent<RigidBody>();
        body.SetUseGravity(gravity);
        return body;
    }
    PhysicsRecorder& Record(SceneObject& o) { return o.AddComponent<PhysicsRecorder>(log); }
    // Empties the log as it returns it, so each check sees only what happened since the previous
    // one.
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    TestGame game;
    // Stays bound to the scene current at construction; tests that load another one ask the game
    // again.
    Scene& scene = game.CurrentScene();
    std::vector<std::string> log;
};

// The tolerance applies to each axis separately, not to the distance.
inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace herd::test
