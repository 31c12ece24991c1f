/*
 * Drives a small object tree through loading, activation, disabling, destruction and unloading,
 * and checks the exact order of the hooks its components receive. Recorder components append to
 * one shared hook log; a test performs an action, takes the log and compares it, so entries left
 * from earlier steps must be taken first. Further tests cover components that override few or no
 * hooks, and how frame time turns into fixed physics steps, including the bound on steps in one
 * frame.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "platform/log/Log.h"

#include "platform/scene/Scene.h"
#include "support/RunHerdline.h"
#include "support/TestComponents.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;
using Log = std::vector<std::string>;

json RecorderOn(const std::string& label) { return {{"type", "Recorder"}, {"label", label}}; }

// A (a) with child B (b); C (c) starts inactive.
json ThreeObjectScene() {
    return {{"name", "Lifecycle"},
            {"objects",
             {{{"name", "A"},
               {"components", {RecorderOn("a")}},
               {"children", {{{"name", "B"}, {"components", {RecorderOn("b")}}}}}},
              {{"name", "C"}, {"active", false}, {"components", {RecorderOn("c")}}}}}};
}

class LifecycleTest : public GameTest {
protected:
    // The hook log is shared by the tests, so entries of an earlier test must not leak into the
    // next.
    void SetUp() override { HookLog().clear(); }
    // Empties the log while reading it, so the next call returns just the hooks that ran in
    // between.
    Log TakeLog() { return std::exchange(HookLog(), {}); }
};

TEST_F(LifecycleTest, LoadCreatesObjectByObjectAfterTheWholeTreeIsBuilt) {
    TestGame game;
    // The test drives the runtime directly and leaves the log alone until after the frame, so
    // creation and first frame land in one list.
    game.GetRuntime().LoadSceneData(ThreeObjectScene(), "lifecycle.json");
    // 0.02 s is one fixed step, hence one PhysicsStep per component.
    game.Frame(0.02);
    EXPECT_EQ(TakeLog(), (Log{"a:Created", "a:Activated", "b:Created", "b:Activated", "a:FirstFrame", "b:FirstFrame",
                              "a:PhysicsStep", "b:PhysicsStep", "a:Frame", "b:Frame", "a:AfterFrame", "b:AfterFrame"}));
    auto* a = game.CurrentScene().Find("A")->GetComponent<Recorder>();
    // Although a is the first to be created, it already saw B and the inactive C.
    EXPECT_EQ(a->seenOnCreation, (Log{"A", "B", "C"}));
}

TEST_F(LifecycleTest, DeactivationRunsInPreOrderAndReactivationDoesNotCreateAgain) {
    TestGame game;
    game.LoadScene(ThreeObjectScene());
    SceneObject& a = *game.CurrentScene().Find("A");
    TakeLog();
    a.SetActive(false);
    EXPECT_EQ(TakeLog(), (Log{"a:Deactivated", "b:Deactivated"}));
    // B's own flag was not touched; it is inactive through its parent.
    EXPECT_FALSE(game.CurrentScene().Find("A/B")->ActiveInHierarchy());
    game.Frame();
    EXPECT_EQ(TakeLog(), Log{}) << "inactive objects get no per-frame hooks";
    a.SetActive(true);
    EXPECT_EQ(TakeLog(), (Log{"a:Activated", "b:Activated"}));
}

TEST_F(LifecycleTest, FirstActivationOfAnInactiveObjectCreatesItAndQueuesItsFirstFrame) {
    TestGame game;
    game.LoadScene(ThreeObjectScene());
    TakeLog();
    game.CurrentScene().Find("C")->SetActive(true);
    EXPECT_EQ(TakeLog(), (Log{"c:Created", "c:Activated"}));
    game.Frame(1.0 / 100);
    Log next = TakeLog();
    ASSERT_FALSE(next.empty());
    // The queued first frame has to come before the hooks of a and b, which were active already.
    EXPECT_EQ(next.front(), "c:FirstFrame");
    EXPECT_EQ(std::count(next.begin(), next.end(), "c:FirstFrame"), 1);
    game.Frame();
    Log later = TakeLog();
    EXPECT_EQ(std::count(later.begin(), later.end(), "c:FirstFrame"), 0);
}

TEST_F(LifecycleTest, AddComponentAtRunTimeIsCreatedAtOnceAndGetsFirstFrameBeforeItsFrame) {
    TestGame game;
    game.LoadScene({{"name", "Empty"}, {"objects", json::array()}});
    SceneObject& o = game.CurrentScene().CreateObject("Late");
    o.AddComponent<Recorder>().label = "late";  // label is set after creation: the log shows ":" first
    Log created = TakeLog();
    EXPECT_EQ(created, (Log{":Created", ":Activated"}));
    game.Frame(0.02);
    EXPECT_EQ(TakeLog(), (Log{"late:FirstFrame", "late:PhysicsStep", "late:Frame", "late:AfterFrame"}));
}

TEST_F(LifecycleTest, DestroyKillsAtOnceAndFreesAtTheEndOfTheFrame) {
    TestGame game;
    game.LoadScene(ThreeObjectScene());
    Scene& scene = game.CurrentScene();
    SceneObject* a = scene.Find("A");
    Handle<SceneObject> aHandle = HandleOf(*a);
    Handle<Recorder> bRecorder = HandleOf(scene.Find("A/B")->GetComponent<Recorder>());
    std::size_t before = scene.ObjectCount();
    TakeLog();
    a->Destroy();
    // Both are deactivated, parent first, before either is destroyed.
    EXPECT_EQ(TakeLog(), (Log{"a:Deactivated", "b:Deactivated", "a:Destroyed", "b:Destroyed"}));
    EXPECT_FALSE(aHandle.IsAlive());
    EXPECT_FALSE(bRecorder.IsAlive());
    EXPECT_EQ(scene.Find("A"), nullptr);
    EXPECT_TRUE(scene.FindAll<Recorder>().empty()) << "C is inactive, A and B are dead";
    EXPECT_EQ(scene.ObjectCount(), before) << "memory stays until the frame ends";
    game.Frame();
    EXPECT_EQ(scene.ObjectCount(), before - 2);
    EXPECT_EQ(aHandle.Get(), nullptr);
}

TEST_F(LifecycleTest, DisabledComponentStaysActiveButGetsNoPerFrameHooks) {
    TestGame game;
    game.LoadScene(ThreeObjectScene());
    auto* a = game.CurrentScene().Find("A")->GetComponent<Recorder>();
    // Disabled before the log is emptied, so a hook caused by the switch itself would not count
    // here.
    a->SetEnabled(false);
    TakeLog();
    game.Frame(0.02);
    Log log = TakeLog();
    EXPECT_TRUE(a->IsActive());
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.starts_with("a:"); }), 0);
    EXPECT_EQ(log, (Log{"b:PhysicsStep", "b:Frame", "b:AfterFrame"}));
}

// Only a frame hook; the first one named "spawner" adds another on its first frame.
class FrameOnly : public Component {
public:
    explicit FrameOnly(std::string name) : name_(std::move(name)) {}
    void OnFrame() override {
        HookLog().push_back(name_ + ":Frame");
        // Adds a component to the very object whose hook is running, in the middle of the walk;
        // the flag limits this to one.
        if (name_ == "spawner" && !spawned_) {
            spawned_ = true;
            Object().AddComponent<FrameOnly>("late");
        }
    }

private:
    std::string name_;
    bool spawned_ = false;
};
// Overrides no hook; placed between the others to show that skipping it leaves their order intact.
class NoHooks : public Component {};

TEST_F(LifecycleTest, WalksSkipComponentsWithoutTheHookAndKeepCreationOrder) {
    TestGame game;
    game.LoadScene({{"name", "Empty"}, {"objects", json::array()}});
    SceneObject& x = game.CurrentScene().CreateObject("X");
    x.AddComponent<NoHooks>();
    x.AddComponent<FrameOnly>("spawner");
    x.AddComponent<NoHooks>();
    SceneObject& y = game.CurrentScene().CreateObject("Y");
    y.AddComponent<NoHooks>();
    y.AddComponent<FrameOnly>("y");
    game.Frame(0.02);
    EXPECT_EQ(TakeLog(), (Log{"spawner:Frame", "y:Frame"})) << "one added during the walk waits for the next";
    for (int frame = 0; frame < 3; ++frame) {
        game.Frame(0.02);
        // The late component sits on X but runs after the one on Y: the walk goes by creation, not
        // by the tree.
        EXPECT_EQ(TakeLog(), (Log{"spawner:Frame", "y:Frame", "late:Frame"}));
    }
    y.AddComponent<FrameOnly>("last");
    game.Frame(0.02);
    EXPECT_EQ(TakeLog(), (Log{"spawner:Frame", "y:Frame", "late:Frame", "last:Frame"}));
}

// The base per-frame hooks only note that a type has none, which drops the type out
// of that walk; an override that called them would stop getting its hook. They are out
// of reach, so such a call does not compile.
template <class T>
concept CallsBaseFrameHook = requires(T& t) { t.Component::OnFrame(); };
template <class T>
concept CallsBaseAfterFrameHook = requires(T& t) { t.Component::OnAfterFrame(); };
template <class T>
concept CallsBasePhysicsStepHook = requires(T& t) { t.Component::OnPhysicsStep(); };
// Counterpart to the three concepts above: it proves that the hooks are callable on the type
// itself, so a failed base call is due to access and not to a misspelt expression.
template <class T>
concept CallsOwnHooks = requires(T& t) {
    t.OnFrame();
    t.OnAfterFrame();
    t.OnPhysicsStep();
};
static_assert(CallsOwnHooks<Recorder>, "the checks below must be able to pass");
static_assert(!CallsBaseFrameHook<Recorder> && !CallsBaseAfterFrameHook<Recorder> &&
              !CallsBasePhysicsStepHook<Recorder>);
static_assert(!CallsBaseFrameHook<NoHooks> && !CallsBaseAfterFrameHook<NoHooks> && !CallsBasePhysicsStepHook<NoHooks>);

TEST_F(LifecycleTest, UnloadingTheSceneDeactivatesAndDestroysEverything) {
    TestGame game;
    game.LoadScene(ThreeObjectScene());
    TakeLog();
    game.LoadScene({{"name", "Next"}, {"objects", json::array()}});
    EXPECT_EQ(TakeLog(), (Log{"a:Deactivated", "b:Deactivated", "a:Destroyed", "b:Destroyed"}))
        << "C was never active, so never created, so never destroyed as a component";
}

TEST_F(LifecycleTest, FixedStepsFollowTheAccumulatorAndTimeScale) {
    TestGame game;
    game.LoadScene(ThreeObjectScene());
    auto steps = [&] {
        Log log = TakeLog();
        return std::count(log.begin(), log.end(), "a:PhysicsStep");
    };
    TakeLog();
    game.Frames(60, 1.0 / 60);
    // The load left 1/60 s in the accumulator: 61/60 s holds 50 whole steps, and the rest carries
    // over.
    EXPECT_EQ(steps(), 50) << "one second of 0.02 s steps";
    game.GetRuntime().GetTime().SetTimeScale(0.0f);
    game.Frames(30);
    EXPECT_EQ(steps(), 0);
    game.GetRuntime().GetTime().SetTimeScale(2.0f);
    // Half as many frames at double scale advance the same one second.
    game.Frames(30);
    EXPECT_EQ(steps(), 50);
    game.GetRuntime().GetTime().SetTimeScale(1.0f);
    // 1/3 s is 16.7 steps, so the carried remainder decides between 16 and 17. Both stay below the
    // bound of 20 steps that the next test reaches.
    game.Frame(5.0);
    auto longFrameSteps = steps();
    EXPECT_GE(longFrameSteps, 16) << "a long frame counts as 1/3 s";
    EXPECT_LE(longFrameSteps, 17);
}

// A frame that falls behind runs at most kMaxPhysicsStepsPerFrame steps and drops the
// rest of its time, saying so once; frames that keep up run every step they owe.
TEST_F(LifecycleTest, AFrameRunsAtMostItsStepBoundAndSaysOnceThatItDroppedTime) {
    TempDir dir;
    json settings = ReadJson(AssetsDir() / "project.json");
    // With steps of 1 ms, a 0.01 s frame owes 10 steps, within the bound, and a 1/3 s frame owes
    // 333, far beyond it.
    settings["physics"]["fixedStep"] = 0.001;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load reads it.
    std::ofstream(dir.Path() / "project.json") << settings.dump();
    std::string error;
    std::optional<Project> project = Project::Load(dir.Path() / "project.json", error);
    ASSERT_TRUE(project) << error;
    // The changed settings file lies in a temporary directory, so the project has to be pointed
    // back at the real assets.
    project->SetAssetsDir(AssetsDir());
    std::vector<std::string> warnings;
    // The alias above makes a bare Log the vector type, so the logger needs its full name. The
    // callback holds a reference to warnings and must be removed while that vector lives.
    const int listener = herd::Log::AddListener([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning) warnings.push_back(text);
    });
    TestGame game(*project);
    game.LoadScene(ThreeObjectScene());
    auto steps = [&] {
        Log log = TakeLog();
        return std::count(log.begin(), log.end(), "a:PhysicsStep");
    };
    TakeLog();
    game.Frames(10, 0.01);
    // Sums of rounded deltas: a frame may run one step late.
    EXPECT_NEAR(steps(), 100, 1) << "ten steps a frame keep up";
    EXPECT_TRUE(warnings.empty());
    game.Frame(1.0 / 3.0);
    EXPECT_EQ(steps(), Runtime::kMaxPhysicsStepsPerFrame) << "333 steps owed";
    game.Frame(0.01);
    EXPECT_NEAR(steps(), 10, 1) << "the dropped time is not owed later";
    // A second overrun must be cut the same way without a second warning.
    game.Frame(1.0 / 3.0);
    EXPECT_EQ(steps(), Runtime::kMaxPhysicsStepsPerFrame);
    herd::Log::RemoveListener(listener);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "PHYSICS: a frame needed more than 20 physics steps of 0.001 s; the rest of its time was "
                           "dropped (said once)");
}

}  // namespace
}  // namespace herd::test
