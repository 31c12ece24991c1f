/*
 * Checks when a coroutine started on a component resumes within the frame and what ends it. The
 * fixture loads an empty scene and attaches one component whose coroutine waits twice in a chosen
 * way, noting each resume in the hook log with the current frame number. A test starts it, runs
 * frames and compares the log, so the position among the hook entries shows the phase of the frame
 * and the stamp shows which frame it was.
 */
#include <gtest/gtest.h>

#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"
#include "support/TestComponents.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

// Routines that note each step into the hook log with the frame it ran in.
class Stepper : public Recorder {
public:
    std::string Stamp(const std::string& what) {
        return what + "@" + std::to_string(GetRuntime()->GetTime().FrameCount());
    }
    // Body shared by the tests: note the start, wait and note a step twice, then note the end. The
    // end carries no stamp, since it follows the second step without a further wait.
    Routine Waits(WaitKind kind, double seconds = 0.0) {
        Note(Stamp("start"));
        for (int i = 0; i < 2; ++i) {
            switch (kind) {
                case WaitKind::NextFrame: co_await NextFrame(); break;
                case WaitKind::EndOfFrame: co_await EndOfFrame(); break;
                case WaitKind::PhysicsStep: co_await NextPhysicsStep(); break;
                case WaitKind::Seconds: co_await WaitSeconds(seconds); break;
                case WaitKind::Condition: co_await WaitUntil([this] { return ready; }); break;
                case WaitKind::None: break;
            }
            Note(Stamp("step"));
        }
        Note("end");
    }
    void OnAfterFrame() override { Note("AfterFrame"); }
    void OnPhysicsStep() override {
        if (logSteps) Note("PhysicsStep");
    }
    // The empty overrides keep Recorder's own entries out of the log, so that the routine's steps
    // stand out.
    void OnFrame() override {}
    void OnFirstFrame() override {}
    bool ready = false;
    bool logSteps = false;
};

class RoutineTest : public GameTest {
protected:
    void SetUp() override {
        game.LoadScene({{"name", "Routines"}, {"objects", nlohmann::json::array()}});
        stepper = &game.CurrentScene().CreateObject("S").AddComponent<Stepper>();
        HookLog().clear();
    }
    std::vector<std::string> TakeLog() { return std::exchange(HookLog(), {}); }

    TestGame game;
    Stepper* stepper = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndNextFrameResumesOncePerFrame) {
    stepper->StartRoutine(stepper->Waits(WaitKind::NextFrame));
    // The counter reads 1 after the load and moves on at the end of a frame, so a start between
    // frames and the frame that follows share the number 1.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{":start@1"}));
    game.Frame(0.01);
    game.Frame(0.01);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{":step@1", ":AfterFrame", ":step@2", ":end", ":AfterFrame"}));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterTheAfterFrameHooks) {
    stepper->StartRoutine(stepper->Waits(WaitKind::EndOfFrame));
    TakeLog();
    game.Frame(0.01);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{":AfterFrame", ":step@1"}));
}

TEST_F(RoutineTest, PhysicsStepWaitResumesAfterEachStep) {
    stepper->logSteps = true;
    stepper->StartRoutine(stepper->Waits(WaitKind::PhysicsStep));
    TakeLog();
    game.Frame(0.05);  // with the 1/60 s left from the load: three steps
    // 0.05 + 1/60 s makes 3 steps of 0.02 s in one frame. The routine ends on the second, so the
    // third brings no entry from it.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{":PhysicsStep", ":step@1", ":PhysicsStep", ":step@1", ":end",
                                                   ":PhysicsStep", ":AfterFrame"}));
}

TEST_F(RoutineTest, TimedWaitCountsScaledTimeAndStandsStillAtTimeScaleZero) {
    stepper->StartRoutine(stepper->Waits(WaitKind::Seconds, 0.5));
    TakeLog();
    // 29 frames make 0.483 s, just short of the wait; the frame numbered 130 below is the
    // thirtieth that counts.
    game.Frames(29, 1.0 / 60);
    auto log = TakeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), ":step@30"), 0);
    game.GetRuntime().GetTime().SetTimeScale(0.0f);
    game.Frames(100, 1.0 / 60);
    log = TakeLog();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& s) { return s.starts_with(":step"); }), 0);
    game.GetRuntime().GetTime().SetTimeScale(1.0f);
    game.Frame(1.0 / 60);
    log = TakeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), ":step@130"), 1) << "0.5 s after start, frames at scale 0 not counted";
}

TEST_F(RoutineTest, ConditionIsTestedOncePerFrame) {
    stepper->StartRoutine(stepper->Waits(WaitKind::Condition));
    game.Frames(3, 0.01);
    TakeLog();
    stepper->ready = true;
    game.Frame(0.01);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{":step@4", ":AfterFrame"}))
        << "the second wait sees the condition in the next frame, not in the same one";
    game.Frame(0.01);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{":step@5", ":end", ":AfterFrame"}));
}

TEST_F(RoutineTest, DeactivationStopAllAndDestructionEndRoutines) {
    // Destruction comes last because the component is gone afterwards; the passes before it need
    // it alive.
    for (auto end : {0, 1, 2}) {
        stepper->StartRoutine(stepper->Waits(WaitKind::NextFrame));
        if (end == 0) stepper->Object().SetActive(false);
        if (end == 1) stepper->StopAllRoutines();
        if (end == 2) stepper->Object().Destroy();
        TakeLog();
        game.Frames(3, 0.01);
        auto log = TakeLog();
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& s) { return s.starts_with(":step"); }), 0) << end;
        EXPECT_EQ(game.GetRuntime().Routines().Count(), 0u) << end;
        // Reactivated for the next pass, after the check that the routine was dropped and not just
        // paused.
        if (end == 0) stepper->Object().SetActive(true);
    }
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectRunsNothing) {
    stepper->Object().SetActive(false);
    TakeLog();
    // The coroutine object is made, but its body does not reach even the first note.
    stepper->StartRoutine(stepper->Waits(WaitKind::NextFrame));
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(game.GetRuntime().Routines().Count(), 0u);
}

}  // namespace
}  // namespace herd::test
