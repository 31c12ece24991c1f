/*
 * Checks the result and multiplier in the run report, first with a driven probe and a crowd
 * emptied by hand, then with a whole played level. Each test attaches the report to the game's
 * runtime before it loads the scene. The end of the level is then started by raising its event or
 * by a crowd crossing the line, frames pass while the run is laid out, and the JSON is read back
 * for the outcome.
 */
#include <gtest/gtest.h>

#include "core/ConstantContainer.h"
#include "core/EventManager.h"
#include "level/EndLevelFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "tools/RunReport.h"

namespace herd::test {
namespace {

using nlohmann::json;

// Module n stands at kRunZ + n * kSpacing, so the first three are at z 20, 24 and 28.
constexpr float kSpacing = 4.0f;
constexpr float kRunZ = 20.0f;

// A free body on the Default layer that the test drives through the modules' triggers.
json Probe() {
    // Starts at z 18, short of the first module. Gravity is off, so the probe keeps its height
    // while the test sets its velocity along z.
    return {{"name", "Probe"},
            {"position", {1.2, 0.6, kRunZ - 2}},  // between two end-level objects
            {"components", {{{"type", "RigidBody"}, {"useGravity", false}}, {{"type", "SphereCollider"}, {"radius", 0.3}}}}};
}

// Drives the probe at `speed` along z until it is past `z` (forward) or before it (backward).
void DriveProbeTo(TestGame& game, float z, float speed) {
    RigidBody* probe = game.CurrentScene().Find("Probe")->GetComponent<RigidBody>();
    // The velocity is set again before each frame, so a contact cannot slow the probe for good.
    // After 600 frames the loop gives up, and a probe that got stuck shows in the caller's checks.
    for (int i = 0; i < 600; ++i) {
        const float at = probe->GetTransform().Position().z;
        if ((speed > 0 && at > z) || (speed < 0 && at < z)) break;
        probe->SetVelocity({0, 0, speed});
        game.Frame();
    }
    probe->SetVelocity({0, 0, 0});
    // The frames at rest give a trigger entered on the last step time to be handled before the
    // caller reads the multiplier.
    game.Frames(3);
}

void RemoveEveryPerson(CrowdController& crowd) {
    // The list is copied so that removals cannot disturb the loop, and each handle is resolved
    // only when its turn comes, so a person already gone is skipped.
    std::vector<Handle<SceneObject>> persons = crowd.PersonList();
    for (const Handle<SceneObject>& person : persons)
        if (SceneObject* p = person.Get()) crowd.RemoveFromCrowd(*p);
}

class LevelEndReportTest : public GameTest {};

TEST_F(LevelEndReportTest, TheMultiplierIsThatOfTheLastModuleReachedAndZeroBeforeAny) {
    TestGame game;
    RunReport report(game.GetRuntime());
    game.LoadScene(EndLevel(3, {0, 0, kRunZ}, {{"columnBetweenDistance", kSpacing}}, {Probe()}));
    // The event is raised directly instead of by a crossing, and the next four frames leave time
    // to lay out the modules.
    EventManager::PlayingEndLevelEvent();
    game.Frames(4);
    EndLevelManager& manager = *EndLevelManager::Instance;
    EXPECT_FLOAT_EQ(manager.TotalMultiplierEarned(), 0.0f) << "no module reached yet";
    EXPECT_EQ(report.ToJson(60)["multiplier"], 0.0);

    // The target z 25 lies past the modules at 20 and 24 but short of the one at 28, so the
    // multiplier has to stop at 1.2.
    DriveProbeTo(game, kRunZ + kSpacing + 1, 6);  // through modules 0 and 1
    EXPECT_NEAR(manager.TotalMultiplierEarned(), 1.2f, 1e-5f);
    // Module 0 is the last one passed on the way back to z 18, so a second answer from it would
    // replace the 1.2.
    DriveProbeTo(game, kRunZ - 2, -6);  // back through both: each answers its first entry only
    EXPECT_NEAR(manager.TotalMultiplierEarned(), 1.2f, 1e-5f);
    EXPECT_NEAR(report.ToJson(60)["multiplier"].get<double>(), 1.2, 1e-5);
}

TEST_F(LevelEndReportTest, TheResultIsWonAfterTheLineLostBeforeItAndRunningOtherwise) {
    struct Case {
        bool crossed;
        const char* result;
    };
    for (const Case c : {Case{true, "won"}, Case{false, "lost"}}) {
        SCOPED_TRACE(c.result);
        TestGame game;
        RunReport report(game.GetRuntime());
        game.LoadScene(EndLevel(3, {0, 0, kRunZ}));
        EXPECT_EQ(report.ToJson(60)["result"], "running");
        EXPECT_FALSE(report.ResultFrame());
        if (c.crossed) {
            EventManager::PlayingEndLevelEvent();
            game.Frames(4);
        }
        // Used up as the contacts would: person by person through the crowd's own removal.
        RemoveEveryPerson(CrowdIn(game.CurrentScene()));
        // No frame runs between the last removal and the report, so the result must carry this
        // very frame number.
        const long long frame = game.GetRuntime().GetTime().FrameCount();
        const json now = report.ToJson(60);
        EXPECT_EQ(now["result"], c.result);
        EXPECT_EQ(report.ResultFrame(), frame);
        EXPECT_EQ(now["multiplier"], 0.0) << "won before any module was reached: the initial value";
        // The argument is a number of frames that must have gone by in full after the result: 0 is
        // false at once and true one frame later, while 2 is still false after one frame and true
        // after three.
        EXPECT_FALSE(report.ResultKnownFor(0));
        game.Frame();
        EXPECT_TRUE(report.ResultKnownFor(0));
        EXPECT_FALSE(report.ResultKnownFor(2));
        game.Frames(2);
        EXPECT_TRUE(report.ResultKnownFor(2));
        bool saidSo = false;
        for (const json& line : now["log"]) saidSo |= line["text"] == "No person is left";
        EXPECT_EQ(saidSo, !c.crossed);
    }
}

TEST_F(LevelEndReportTest, ACrowdRunningThroughTheRunIsUsedUpAndWinsWithTheMultiplierReached) {
    TestGame game;
    RunReport report(game.GetRuntime());
    json track = {{"template", "Track"}, {"name", "Track"}, {"position", {0, 0, -10}},
                  {"overrides", {{"TrackLayout", {{"length", 120}}}}}};
    // The line at z 8 stands before the run at z 14, so the crossing comes before the first module
    // can be reached.
    json line = {{"template", "FinishLine"}, {"name", "FinishLine"}, {"position", {0, 0, 8}}};
    game.LoadScene(EndLevel(12, {0, 0, 14}, {{"columnBetweenDistance", 3}}, {track, line}));
    Scene& scene = game.CurrentScene();
    EventManager::GameStartEvent();
    EventNames events;
    for (int i = 0; i < 600 && events.Count("OnEndLevelPreperationsEnd") == 0; ++i) game.Frame();
    ASSERT_EQ(events.Count("OnEndLevelPreperationsEnd"), 1);
    int objects = 0;
    for (SceneObject* root : scene.Roots())
        root->VisitSubtree(true, [&](const SceneObject& o) {
            objects += o.CompareTag(ConstantContainer::TagNames::END_LEVEL_OBJECT);
            return true;
        });
    // With fewer tagged objects than the 12 persons, the count of 12 shown ones at the end could
    // not be reached.
    ASSERT_GE(objects, 12);
    // The report is built anew each frame, and the first result other than "running" ends the
    // loop, with 1800 frames as the limit.
    for (int i = 0; i < 1800 && report.ToJson(60)["result"] == "running"; ++i) game.Frame();

    const json result = report.ToJson(60);
    EXPECT_EQ(result["result"], "won");
    EXPECT_EQ(result["crowd"].back()["size"], 0) << "used up";
    EXPECT_GE(result["multiplier"].get<double>(), 1.0) << "at least the first module was reached";
    // Counts enabled mesh renderers and not tagged objects, which tells the shown ones from those
    // merely laid out.
    int shown = 0;
    for (SceneObject* root : scene.Roots())
        for (MeshRenderer* mesh : root->GetComponentsInChildren<MeshRenderer>(true))
            shown += mesh->Object().CompareTag(ConstantContainer::TagNames::END_LEVEL_OBJECT) && mesh->Enabled();
    EXPECT_EQ(shown, 12) << "one object shown per person used up";
}

}  // namespace
}  // namespace herd::test
