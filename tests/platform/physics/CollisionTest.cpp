/*
 * Checks which collision events the physics world reports, to whom and in what order, by sending
 * bodies at each other and comparing the shared text log with the expected lines. A test builds
 * its objects, attaches recorders, steps the game long enough for the bodies to meet and then
 * takes the log. Contact details come from the collisions a recorder stores. Bouncer is the one
 * handler that interferes, to show that removing a receiver cancels the event still due to it.
 */
#include "platform/physics/PhysicsFixture.h"

namespace herd::test {
namespace {

using Log = std::vector<std::string>;

// Deactivates (or destroys) the other side of the first collision it gets.
class Bouncer : public Component {
public:
    explicit Bouncer(bool destroy) : destroy_(destroy) {}
    void OnCollisionBegin(const Collision& collision) override {
        if (destroy_)
            collision.gameObject->Destroy();
        else
            collision.gameObject->SetActive(false);
    }

private:
    bool destroy_;
};

class CollisionTest : public PhysicsTest {
protected:
    // Height 1.5 centred at 0.8 puts the capsule between y 0.05 and 1.55, the range the contact
    // points are checked against. Frozen rotation keeps it upright, so two of them meet side on.
    RigidBody& Person(SceneObject& o, float speed) {
        auto& capsule = o.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.5f);
        capsule.SetCenter({0, 0.8f, 0});
        auto& body = o.AddComponent<RigidBody>();
        body.SetUseGravity(false);
        body.SetFreezeRotation(true);
        body.SetVelocity({speed, 0, 0});
        return body;
    }
};

TEST_F(CollisionTest, TwoCapsulesMeetingFireOneBeginOnEachSideWithTheContact) {
    SceneObject& left = Object("Left", {-2, 0, 0});
    SceneObject& right = Object("Right", {2, 0, 0});
    Person(left, 2);
    RigidBody& rightBody = Person(right, -2);
    PhysicsRecorder& leftLog = Record(left);
    PhysicsRecorder& rightLog = Record(right);
    // The surfaces start 4 - 2 x 0.3 = 3.4 m apart and close at 4 m/s, so they meet after 0.85 s,
    // well inside these 2 s.
    Steps(100);
    EXPECT_EQ(TakeLog(), (Log{"Left:Collision:Right", "Right:Collision:Left"}));
    ASSERT_EQ(leftLog.collisions.size(), 1u);
    ASSERT_EQ(rightLog.collisions.size(), 1u);

    const Collision& seenByLeft = leftLog.collisions[0];
    EXPECT_EQ(seenByLeft.rigidbody, &rightBody);
    EXPECT_EQ(seenByLeft.collider, right.GetComponent<CapsuleCollider>());
    ASSERT_FALSE(seenByLeft.contacts.empty());
    for (const ContactPoint& p : seenByLeft.contacts) {
        EXPECT_NEAR(p.point.x, 0.0f, 0.15f) << "halfway, where the capsules meet";
        EXPECT_GT(p.point.y, 0.05f);
        EXPECT_LT(p.point.y, 1.55f);
        EXPECT_LT(p.normal.x, -0.9f) << "from the other toward the receiver";
        EXPECT_LT(p.separation, 0.01f);
    }
    ASSERT_FALSE(rightLog.collisions[0].contacts.empty());
    EXPECT_GT(rightLog.collisions[0].contacts[0].normal.x, 0.9f);
    EXPECT_GT(right.GetTransform().Position().x - left.GetTransform().Position().x, 0.5f) << "they did not pass through";
}

TEST_F(CollisionTest, ABallHittingAStaticBoxTellsBothAndAKinematicOneTellsNothingOnStatics) {
    SceneObject& wall = Object("Wall", {0, 0, 3});
    wall.AddComponent<BoxCollider>().SetSize({4, 4, 1});
    SceneObject& ball = Object("Ball", {0, 0, 0});
    Ball(ball, 0.5f).SetVelocity({0, 0, 4});
    SceneObject& pusher = Object("Pusher", {5, 0, 0});
    Ball(pusher, 0.5f).SetKinematic(true);
    Record(wall);
    Record(ball);
    Record(pusher);
    // The ball touches the wall face at z 2.5 after 2 m, or 0.5 s. The pusher ends at x 2.05,
    // overlapping the wall's edge at x 2 once it is below 2.5, yet must add no log line.
    for (int i = 0; i < 60; ++i) {
        pusher.GetTransform().SetPosition({5.0f - 0.05f * static_cast<float>(i), 0, 3});  // slides into the wall
        Steps(1);
    }
    EXPECT_EQ(TakeLog(), (Log{"Wall:Collision:Ball", "Ball:Collision:Wall"}));
}

TEST_F(CollisionTest, AnEventWhoseReceiverAnEarlierHandlerDeactivatedOrDestroyedIsSkipped) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        SceneObject& left = Object("Left", {-2, 0, 0});
        SceneObject& right = Object("Right", {2, 0, 0});
        Person(left, 2);
        Person(right, -2);
        Record(left);
        left.AddComponent<Bouncer>(destroy);  // runs after the recorder on the same object
        Record(right);
        Steps(60);
        EXPECT_EQ(TakeLog(), (Log{"Left:Collision:Right"}));
        EXPECT_EQ(scene.Find("Right") == nullptr, destroy);
        if (!destroy) {
            // 0.55 m is less than the two radii together, 0.6 m, so the capsules overlap as soon
            // as the right one is active again.
            right.GetTransform().SetPosition(left.GetTransform().Position() + glm::vec3(0.55f, 0, 0));
            right.SetActive(true);  // back in the world at the next step, touching
            Steps(2);
            EXPECT_EQ(TakeLog(), (Log{"Left:Collision:Right"})) << "re-entering the world begins again";
            // Only this pass destroys it here; in the other one the handler already has, and the
            // reference must not be used.
            right.Destroy();
        }
        left.Destroy();
        Steps(1);
    }
}

}  // namespace
}  // namespace herd::test
