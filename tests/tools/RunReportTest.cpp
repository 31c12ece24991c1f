/*
 * Checks what RunReport gathers from a live game: walls, the player crowd's size, changes and
 * path, scenes and events. Each test creates the report before loading its scene, so that what
 * happens on frame 0 is in it, then drives the game by hand and compares a section of ToJson with
 * the expected rows. Rows carry the frame they happened in, so the place of each game.Frame() call
 * among the actions decides the expected numbers. The last test runs two games in one process to
 * show whose happenings count.
 */
#include <gtest/gtest.h>

#include "core/ConstantContainer.h"
#include "crowd/CrowdFixture.h"
#include "drawing/DrawingFixture.h"
#include "core/CrowdChange.h"
#include "core/EventManager.h"
#include "platform/physics/RigidBody.h"
#include "tools/RunReport.h"

namespace herd::test {
namespace {

using nlohmann::json;

class RunReportTest : public GameTest {
protected:
    // Takes a piece from the shared pool and starts it as a wall. A scene with a pool must be
    // loaded first, as nothing here checks for null. The position is set before Activate because a
    // piece may end during that very call, depending on where it stands.
    static WallPiece& Place(glm::vec3 at) {
        SceneObject* piece = PoolManager::Instance->GetObjectFormPool(EPoolObjectTypes::Wall);
        piece->GetTransform().SetPosition(at);
        WallPiece& wall = *piece->GetComponent<WallPiece>();
        wall.Activate();
        return wall;
    }
    static SceneObject& TakePerson() { return *PoolManager::Instance->GetObjectFormPool(EPoolObjectTypes::Person); }
};

TEST_F(RunReportTest, APiecePlacedAndEndedInOneFrameShowsBoth) {
    TestGame game;
    RunReport report(game.GetRuntime());
    game.LoadScene(DrawingLevel({}, 4));
    game.CurrentScene().Find("Camera")->GetTransform().SetPosition({0, 30, -50});
    // Read before the first piece is placed, so the expected rows can count from it.
    const long long frame = game.GetRuntime().GetTime().FrameCount();
    WallPiece& behind = Place({0.5f, 0, -60});  // 10 behind the camera: ends at once
    EXPECT_FALSE(behind.IsStanding());
    game.Frame();
    WallPiece& standing = Place({0, 0, 0});
    game.Frame();
    standing.DeactivateAs("Ended_By_Test");
    game.Frame();

    const json walls = report.ToJson(60)["walls"];
    // A row with a position is a placing, one with a name is an ending and its reason. The first
    // piece has both in the same frame, in that order; the second is placed one frame later and
    // ended two frames later.
    const json expected = {
        {{"frame", frame}, {"position", {0.5, 0, -60}}},
        {{"frame", frame}, {"name", ConstantContainer::ObjectDebugNames::DEACTIVATED_BY_CAMERA}},
        {{"frame", frame + 1}, {"position", {0, 0, 0}}},
        {{"frame", frame + 2}, {"name", "Ended_By_Test"}},
    };
    EXPECT_EQ(walls, expected);
}

TEST_F(RunReportTest, CrowdHoldsThePlayerCrowdsSizeAtTheEndOfEachFrameThatChangedIt) {
    TestGame game;
    RunReport report(game.GetRuntime());
    json enemy = {{"template", "Crowd"}, {"name", "Enemy"}, {"position", {0, 0, 30}},
                  {"overrides", {{"CrowdController", {{"crowdType", "Enemy"}, {"initialCrowdSize", 3}}}}}};
    game.LoadScene(CrowdLevel({{"CrowdController", {{"initialCrowdSize", 6}}}}, 60, json::array({enemy})));
    CrowdController& crowd = CrowdIn(game.CurrentScene());
    CrowdController& enemies = CrowdIn(game.CurrentScene(), "Enemy");
    ASSERT_EQ(crowd.CrowdSize(), 6);
    ASSERT_EQ(enemies.CrowdSize(), 3);

    // Index 0 is looked up again for each removal, since the list has changed by then.
    crowd.RemoveFromCrowd(*crowd.PersonList()[0]);  // frame 1: 6 -> 4 in two steps
    crowd.RemoveFromCrowd(*crowd.PersonList()[0]);
    game.Frame();
    crowd.RemoveFromCrowd(*crowd.PersonList()[0]);  // frame 2: 4 -> 3 -> 4, no change
    crowd.AddToCrowd(TakePerson(), false);
    enemies.RemoveFromCrowd(*enemies.PersonList()[0]);  // not the player's
    game.Frame();
    crowd.AddToCrowd(TakePerson(), false);  // frame 3: 4 -> 5, counted while flying in
    game.Frame();

    // Frame 1 has one row with its final 4, not one for the 5 in between. Frame 2 has none, as it
    // ends with the size it began with.
    const json expected = {{{"frame", 0}, {"size", 6}}, {{"frame", 1}, {"size", 4}}, {{"frame", 3}, {"size", 5}}};
    EXPECT_EQ(report.ToJson(60)["crowd"], expected);
}

TEST_F(RunReportTest, ChangesJoinOneCausesHappeningsOfAFrameAndKeepOnlyThePlayerCrowds) {
    TestGame game;
    RunReport report(game.GetRuntime());
    json enemy = {{"template", "Crowd"}, {"name", "Enemy"}, {"position", {0, 0, 30}},
                  {"overrides", {{"CrowdController", {{"crowdType", "Enemy"}, {"initialCrowdSize", 3}}}}}};
    game.LoadScene(CrowdLevel({{"CrowdController", {{"initialCrowdSize", 6}}}}, 60, json::array({enemy})));
    CrowdController& crowd = CrowdIn(game.CurrentScene());
    CrowdController& enemies = CrowdIn(game.CurrentScene(), "Enemy");
    // The CrowdChange must exist before the person is removed: no count is passed to Journal, it
    // comes from how the crowd changed since the object was made, here -1.
    auto hit = [](CrowdController& c, const char* name) {
        const CrowdChange change(&c);
        c.RemoveFromCrowd(*c.PersonList()[0]);
        change.Journal(CrowdChange::OBSTACLE, name, {1, 0, 2}, {{"kind", "slider"}});
    };
    hit(crowd, "Slider");  // frame 1: two hits of one slider, one of another
    hit(crowd, "Spinner");
    hit(crowd, "Slider");
    hit(enemies, "Slider");  // not the player's
    game.Frame();
    hit(crowd, "Slider");  // frame 2
    const CrowdChange full(&crowd);  // nothing changed: nothing to tell
    full.Journal(CrowdChange::GATE, "Gate", {0, 0, 0});
    game.Frame();

    // The two Slider hits of frame 1 add up to -2 although the Spinner came between them, and the
    // joined row keeps the place of the first. The hit in frame 2 has a row of its own. The
    // crowd's own start counts as a change of +6.
    const json expected = {
        {{"frame", 0}, {"cause", "start"}, {"name", crowd.Object().Name()}, {"count", 6}, {"position", {0, 0, 0}}},
        {{"frame", 1}, {"cause", "obstacle"}, {"name", "Slider"}, {"count", -2}, {"position", {1, 0, 2}}, {"kind", "slider"}},
        {{"frame", 1}, {"cause", "obstacle"}, {"name", "Spinner"}, {"count", -1}, {"position", {1, 0, 2}}, {"kind", "slider"}},
        {{"frame", 2}, {"cause", "obstacle"}, {"name", "Slider"}, {"count", -1}, {"position", {1, 0, 2}}, {"kind", "slider"}},
    };
    EXPECT_EQ(report.ToJson(60)["changes"], expected);
}

TEST_F(RunReportTest, CrowdPathFollowsThePlayerCrowdsBodyEveryTenthFrame) {
    TestGame game;
    RunReport report(game.GetRuntime());
    game.LoadScene(CrowdLevel());
    // Takes the sample of frame 0, before the loop moves anything.
    report.AfterFrame();
    RigidBody& follow = *CrowdIn(game.CurrentScene()).FollowBody();
    std::vector<glm::vec3> expected{follow.GetTransform().Position()};
    for (int frame = 1; frame <= 25; ++frame) {
        // A new place each frame makes a sample taken on the wrong frame show up as a wrong
        // position.
        follow.GetTransform().SetPosition({0.0f, 0.0f, static_cast<float>(frame)});
        game.Frame();
        report.AfterFrame();
        // Read back after the frame instead of assumed, as the frame itself may move the body.
        // With 25 frames the samples are 0, 10 and 20; the run's end adds none.
        if (frame % 10 == 0) expected.push_back(follow.GetTransform().Position());
    }
    const json path = report.ToJson(60)["crowdPath"];
    ASSERT_EQ(path.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(path[i]["frame"], static_cast<long long>(i) * 10);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(path[i]["position"][axis].get<float>(), expected[i][axis], 1e-4f) << i;
    }
}

TEST_F(RunReportTest, AnotherRuntimesSceneStaysOutOfTheReport) {
    TestGame mine, other;
    RunReport report(mine.GetRuntime());
    // The other game gets both a wall pool and a crowd, so it has something to leak into each
    // section that must stay empty.
    json drawingWithCrowd = DrawingLevel({}, 4);
    drawingWithCrowd["objects"].push_back({{"name", "FollowPoint"}});
    drawingWithCrowd["objects"].push_back({{"template", "Crowd"}, {"name", "Crowd"}});
    other.LoadScene(drawingWithCrowd, "other.json");
    mine.LoadScene({{"name", "Mine"}, {"objects", {{{"name", "Thing"}}}}}, "mine.json");
    // "Mine" holds just a plain object, so this piece comes from the other game's pool.
    Place({0, 0, 0});
    EventManager::GameStartEvent();
    other.Frames(2);
    mine.Frame();

    const json r = report.ToJson(60);
    ASSERT_EQ(r["scenes"].size(), 1u);
    EXPECT_EQ(r["scenes"][0]["name"], "Mine");
    EXPECT_TRUE(r["crowd"].empty());
    EXPECT_TRUE(r["walls"].empty());
    // The event is raised without naming a runtime, so it is reported here as well, and once only.
    ASSERT_EQ(r["events"].size(), 1u) << "the events hub is the whole process's";
    EXPECT_EQ(r["events"][0]["name"], "OnGameStart");
}

}  // namespace
}  // namespace herd::test
