/*
 * Drives a chasing enemy through its life against an empty player crowd: hidden or shown by
 * distance, chasing from close by, stopping after its duration and leaving. Load() places the
 * enemy and settles the scene, Start() raises the game start that sets it going, and the helpers
 * read its state back from the scene. The NoteTaker collects the enemy's journal notes, whose
 * order ("show", "chase", "stop", "end") is checked next to the visible state. Game and notes are
 * shared by the loads within one test, so a test that loads repeatedly and compares notes clears
 * them first.
 */
#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "crowd/CrowdFixture.h"
#include "level/EnemyController.h"
#include "level/ObstacleFixture.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/TextLabel.h"

namespace herd::test {
namespace {

using nlohmann::json;

// A standing, empty player crowd at the origin (nothing for the enemy to cancel
// against, so only its timers and distances end it) and a chasing enemy of 8.
class EnemyControllerTest : public GameTest {
protected:
    // Replaces the scene and steps one frame, without starting the game. The ASSERT leaves just
    // this helper, not the test that called it.
    void Load(glm::vec3 enemyAt) {
        json enemy = {{"template", "ChasingEnemy"}, {"name", "Enemy"}, {"position", {enemyAt.x, enemyAt.y, enemyAt.z}}};
        game.LoadScene(
            CrowdLevel({{"CrowdController", {{"initialCrowdSize", 0}, {"crowdSpeed", 0}}}}, 60, json::array({enemy})));
        ASSERT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
        game.Frame();
    }
    void Start() { EventManager::GameStartEvent(); }
    CrowdController& Player() { return CrowdIn(game.CurrentScene()); }
    CrowdController& EnemyCrowd() { return CrowdIn(game.CurrentScene(), "Enemy/Crowd"); }
    EnemyController& Enemy() { return *game.CurrentScene().Find("Enemy/Crowd")->GetComponent<EnemyController>(); }
    bool EnemyThere() { return game.CurrentScene().Find("Enemy")->ActiveSelf(); }
    // Needs each person and the parent of the crowd's label to be active. It is not the opposite
    // of PersonsHidden: with some persons shown and others not, both return false.
    bool PersonsShown() {
        bool all = true;
        for (const auto& p : EnemyCrowd().PersonList()) all = all && p->ActiveSelf();
        return all && EnemyCrowd().CrowdInfoText()->Object().Parent()->ActiveSelf();
    }
    bool PersonsHidden() {
        bool none = true;
        for (const auto& p : EnemyCrowd().PersonList()) none = none && !p->ActiveSelf();
        return none && !EnemyCrowd().CrowdInfoText()->Object().Parent()->ActiveSelf();
    }
    glm::vec3 EnemyVelocity() { return EnemyCrowd().FollowBody()->Velocity(); }
    // The speed of a body at full chase: the crowd's speed times the fixed time step, which is how
    // large the velocity in the tests below comes out.
    float FullSpeed() { return EnemyCrowd().CrowdSpeed() * game.GetRuntime().GetTime().FixedDelta(); }
    double Now() { return game.GetRuntime().GetTime().ScaledTime(); }
    // Steps whole frames, so it may end up to a frame past `time`. Checks around a timer therefore
    // need a margin wider than one frame.
    void RunUntil(double time) {
        while (Now() < time) game.Frame();
    }

    TestGame game;
    // Declared after `game` because it is built from the game's runtime; members are constructed
    // in the order they are declared.
    NoteTaker notes{game.GetRuntime(), "enemy"};
};

TEST_F(EnemyControllerTest, HiddenBeyondSightShownFromItAndChasingFromCloseBy) {
    struct Case {
        float z;
        bool shown, chasing;
    };
    // The pairs straddle the two limits, and both limits are inclusive: at 45 m the enemy shows
    // and at 46 m it does not, at 5 m it chases and at 5.5 m it just stands there.
    for (const Case c : {Case{46, false, false}, Case{45, true, false}, Case{5.5f, true, false}, Case{5, true, true}}) {
        SCOPED_TRACE(testing::Message() << "enemy " << c.z << " m ahead");
        // The notes outlive a Load, so those of the previous distance would otherwise be counted
        // here.
        notes.notes.clear();
        Load({0, 0, c.z});
        ASSERT_EQ(EnemyCrowd().PersonList().size(), 8u);
        EXPECT_TRUE(PersonsShown()) << "standing as placed before game start";
        Start();
        game.Frames(3);
        EXPECT_TRUE(c.shown ? PersonsShown() : PersonsHidden());
        EXPECT_EQ(Enemy().IsChasing(), c.chasing);
        std::vector<std::string> expected;
        if (c.shown) expected.push_back("show");
        if (c.chasing) expected.push_back("chase");
        EXPECT_EQ(notes.Whats(), expected);
    }
}

TEST_F(EnemyControllerTest, AHiddenEnemyShowsOnceThePlayerComesWithinSight) {
    Load({0, 0, 46});
    Start();
    game.Frames(3);
    ASSERT_TRUE(PersonsHidden());
    // The enemy is moved instead of the player; what counts is the distance between them, which
    // drops from 46 m to the inclusive limit of 45 m.
    game.CurrentScene().Find("Enemy")->GetTransform().SetPosition({0, 0, 45});
    game.Frames(3);
    EXPECT_TRUE(PersonsShown());
    EXPECT_EQ(notes.Whats(), std::vector<std::string>{"show"}) << "shown once";
}

TEST_F(EnemyControllerTest, TheChaseStopsAfterItsDurationAndTheEnemyGoesTwoSecondsLater) {
    Load({0, 0, 5});
    Start();
    game.Frames(3);
    ASSERT_TRUE(Enemy().IsChasing());
    ASSERT_EQ(notes.Whats(), (std::vector<std::string>{"show", "chase"}));
    const double began = Now();  // within a frame of the chase's first step
    const double stay = Enemy().stayActiveDuration;
    // Four probes sit 0.1 s either side of the two moments: the stop at `stay` and the
    // disappearance at `stay` + 2. The margin covers the frame by which `began` may be late.
    RunUntil(began + stay - 0.1);
    EXPECT_FALSE(EnemyCrowd().FollowBody()->IsKinematic()) << "still chasing";
    RunUntil(began + stay + 0.1);
    EXPECT_TRUE(EnemyCrowd().FollowBody()->IsKinematic()) << "stopped";
    EXPECT_TRUE(EnemyThere());
    RunUntil(began + stay + 1.9);
    EXPECT_TRUE(EnemyThere());
    RunUntil(began + stay + 2.1);
    EXPECT_FALSE(EnemyThere());
    EXPECT_EQ(notes.Whats(), (std::vector<std::string>{"show", "chase", "stop", "end"}));
}

TEST_F(EnemyControllerTest, AnEnemyEmptiedDuringTheChaseGoesAtOnceAndItsTimersChangeNothing) {
    Load({0, 0, 5});
    Start();
    game.Frames(3);
    ASSERT_TRUE(Enemy().IsChasing());
    // Removes the front person until none is left. The check inside the loop makes sure the enemy
    // stays as long as it still has someone.
    while (!EnemyCrowd().PersonList().empty()) {
        ASSERT_TRUE(EnemyThere());
        EnemyCrowd().RemoveFromCrowd(*EnemyCrowd().PersonList().front());
    }
    EXPECT_FALSE(EnemyThere()) << "gone with its last person, before any frame";
    // Long enough for both the chase duration and the 2 s after it to run out. The notes must then
    // still lack a "stop" and hold a single "end".
    RunUntil(Now() + Enemy().stayActiveDuration + 3);
    EXPECT_FALSE(EnemyThere());
    EXPECT_EQ(notes.Whats(), (std::vector<std::string>{"show", "chase", "end"}));
}

TEST_F(EnemyControllerTest, EveryEnemyStillThereGoesOnWinAndOnLose) {
    for (void (*raise)() : {&EventManager::WinEvent, &EventManager::LoseEvent}) {
        notes.notes.clear();
        // At 30 m the enemy is within sight but too far off to chase, so the notes show an ending
        // that came without any chase.
        Load({0, 0, 30});
        Start();
        game.Frames(3);
        ASSERT_TRUE(EnemyThere());
        raise();
        // No frame is stepped after the raise, so the enemy has to go inside the event itself.
        EXPECT_FALSE(EnemyThere());
        EXPECT_FALSE(Enemy().IsGameStarted());
        EXPECT_EQ(notes.Whats(), (std::vector<std::string>{"show", "end"}));
    }
}

TEST_F(EnemyControllerTest, OnceChasingItKeepsFollowingThePlayersCentreFarAway) {
    Load({0, 0, 5});
    Start();
    game.Frames(3);
    ASSERT_TRUE(Enemy().IsChasing());
    // The player crowd and its centre leave for 40 m behind.
    game.CurrentScene().Find("Crowd")->GetTransform().SetPosition({0, 0, -40});
    // The chase steers by this point, so moving the crowd's object alone would not turn the enemy.
    // It is now some 45 m away, far beyond the 5 m at which a chase begins, and the chase must
    // still hold.
    Player().cameraFollowOrigin = {0, 0, -40};
    game.Frames(6);
    EXPECT_TRUE(Enemy().IsChasing());
    const glm::vec3 v = EnemyVelocity();
    EXPECT_NEAR(v.z, -FullSpeed(), 1e-3f * FullSpeed()) << "straight back toward the centre";
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
}

// Two different points are at work. Whether the enemy stands depends on its distance to the
// crowd's object at the origin, with 0.1 m still counting as standing; its heading comes from
// cameraFollowOrigin. At 0.5 m it therefore moves forward to the centre at z = 10, away from the
// object behind it.
TEST_F(EnemyControllerTest, WithinATenthOfThePlayerItStandsAndBeyondItMoves) {
    for (const float offset : {0.05f, 0.1f, 0.5f}) {
        SCOPED_TRACE(offset);
        Load({0, 0, offset});
        Player().cameraFollowOrigin = {0, 0, 10};  // a centre ahead, as if the persons ran on
        Start();
        game.Frame(0.02);
        ASSERT_TRUE(Enemy().IsChasing());
        if (offset <= 0.1f)
            EXPECT_NEAR(glm::length(EnemyVelocity()), 0.0f, 1e-5f);
        else
            EXPECT_NEAR(EnemyVelocity().z, FullSpeed(), 1e-3f * FullSpeed());
    }
}

TEST_F(EnemyControllerTest, TheDirectionDropsItsVerticalPartWithoutNormalisingAgain) {
    const glm::vec3 enemy{0, 0, 1};
    Load(enemy);
    const glm::vec3 toCentre{3, 4, 0};  // normalised (0.6, 0.8, 0): horizontal length 0.6
    Player().cameraFollowOrigin = enemy + toCentre;
    Start();
    game.Frame(0.02);
    ASSERT_TRUE(Enemy().IsChasing());
    const glm::vec3 n = glm::normalize(toCentre);
    const glm::vec3 v = EnemyVelocity();
    // The offset has length 5, so its x part is 3 / 5 = 0.6 and the enemy moves at 0.6 of full
    // speed. Normalising again after dropping y would give full speed and fail here.
    EXPECT_NEAR(v.x, n.x * FullSpeed(), 1e-3f * FullSpeed());
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
    EXPECT_NEAR(v.z, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace herd::test
