/*
 * Drives the game one frame at a time and swaps scenes at a fixed point in it. Load requests only
 * fill a single slot, `pending_`; the next frame takes the request out, gets its document, builds
 * the new scene beside the old one and switches once the build succeeds. The frame then runs
 * input, fixed physics steps, hooks, routines and rendering in a set order. A recorded failure
 * makes further frames return at once.
 */
#include "platform/runtime/Runtime.h"

#include <algorithm>

#include "platform/base/Portability.h"
#include "platform/log/Log.h"
#include "platform/log/RunJournal.h"
#include "platform/data/JsonFile.h"
#include "platform/data/ValueParsing.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/LocalAnalyticsClient.h"
#include "platform/services/LocalSocialClient.h"

namespace herd {

namespace {
constexpr double kMaxFrameDelta = 1.0 / 3.0;
// Accumulated deltas are sums of rounded values; a step that is due to within
// this much still runs, so 50 frames of 0.02 s give 50 steps.
constexpr double kStepSlack = 1e-9;
}  // namespace

// The order of the members in the class matters: `host_` takes the addresses of the loader,
// routines and time declared before it, and the scene takes the address of `host_`. The host's
// physics pointer stays null until SetPhysics.
Runtime::Runtime(const Project& project, SettingsStore& settings, const ComponentRegistry& registry)
    : project_(project),
      settings_(settings),
      loader_(project, registry),
      host_{this, &loader_, &routines_, &time_, nullptr},
      scene_(std::make_unique<Scene>("Empty", project, &host_)),
      analytics_(std::make_unique<LocalAnalyticsClient>()),
      social_(std::make_unique<LocalSocialClient>()) {
    time_.fixedDelta_ = project.FixedStep();
    scene_->SetRegistry(&registry);
}

// Members are destroyed in reverse order, so the physics stage would go before the scene.
// Unloading here lets the scene shut down while the stage, routines and services still exist.
Runtime::~Runtime() {
    if (physics_) physics_->OnSceneUnloading(*scene_);
    scene_->Unload();
}

AsyncLoad::~AsyncLoad() {
    // The future is not valid when no worker was started or when ApplyPendingLoad has already
    // taken its result.
    if (parse_.valid()) parse_.wait();
}

// The index is not checked here; a bad one becomes a failure when the request is applied.
void Runtime::LoadScene(int buildIndex) {
    auto request = std::make_unique<Request>();
    request->buildIndex = buildIndex;
    pending_ = std::move(request);
}

void Runtime::LoadSceneFile(const std::filesystem::path& file) {
    auto request = std::make_unique<Request>();
    request->file = file;
    const auto& build = project_.BuildList();
    for (std::size_t i = 0; i < build.size(); ++i) {
        std::error_code ec;
        // The error code form returns false for a missing file instead of throwing. A file outside
        // the build list keeps index -1; if it is listed twice, the last entry wins.
        if (std::filesystem::equivalent(build[i].file, file, ec)) request->buildIndex = static_cast<int>(i);
    }
    pending_ = std::move(request);
}

void Runtime::LoadSceneData(nlohmann::json doc, std::string fileName) {
    auto request = std::make_unique<Request>();
    // The name must not be empty: ApplyPendingLoad takes an empty file to mean a load by build
    // index, and the index here is -1.
    request->file = std::move(fileName);
    request->doc = std::move(doc);
    pending_ = std::move(request);
}

std::shared_ptr<AsyncLoad> Runtime::LoadSceneAsync(int buildIndex) {
    auto load = std::make_shared<AsyncLoad>();
    auto request = std::make_unique<Request>();
    request->buildIndex = buildIndex;
    request->async = load;
    // An index outside the list starts no worker, and ApplyPendingLoad reports it.
    if (buildIndex >= 0 && buildIndex < SceneCount()) {
        std::filesystem::path file = project_.BuildList()[static_cast<std::size_t>(buildIndex)].file;
        // The worker holds a bare pointer, which stays valid because ~AsyncLoad waits for it. It
        // has its own copy of the path.
        std::atomic<float>* progress = &load->progress_;
        load->parse_ = std::async(kWorkerLaunch, [progress, file] {
            AsyncLoad::Parsed parsed;
            ReadJsonFile(file, parsed.doc, parsed.error);
            // The rest (making the objects) happens on the main thread.
            progress->store(0.9f);
            return parsed;
        });
    }
    pending_ = std::move(request);
    return load;
}

void Runtime::Fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
}

void Runtime::ApplyPendingLoad() {
    if (!pending_) return;
    // Emptying the slot first means that a load requested while the new scene starts is kept for
    // the next frame, not lost.
    std::unique_ptr<Request> request = std::move(pending_);
    int index = request->buildIndex;
    std::filesystem::path file = request->file;
    if (file.empty()) {
        if (index < 0 || index >= SceneCount()) {
            Fail("SCENE: build index " + std::to_string(index) + " is outside the build list (" +
                 std::to_string(SceneCount()) + " scenes)");
            Log::Error(failure_);
            return;
        }
        file = project_.BuildList()[static_cast<std::size_t>(index)].file;
    }
    nlohmann::json doc;
    std::string error;
    bool parsed;
    if (request->doc) {
        doc = std::move(*request->doc);
        parsed = true;
    } else if (request->async && request->async->parse_.valid()) {
        // Blocks until the worker is done, so a large file holds up this frame rather than
        // applying in a later one.
        AsyncLoad::Parsed result = request->async->parse_.get();
        doc = std::move(result.doc);
        error = std::move(result.error);
        parsed = error.empty();
    } else {
        parsed = ReadJsonFile(file, doc, error);
    }
    if (!parsed) {
        Fail("SCENE: " + error);
        Log::Error(failure_);
        return;
    }
    SwitchTo(doc, file, index);
    if (request->async) request->async->progress_.store(1.0f);
}

void Runtime::SwitchTo(const nlohmann::json& doc, const std::filesystem::path& file, int buildIndex) {
    // Without a string "name" the scene is called after its file: "scenes/Level1.json" gives
    // "Level1".
    std::string name = doc.is_object() && doc.contains("name") && doc["name"].is_string()
                           ? doc["name"].get<std::string>()
                           : file.stem().string();
    auto next = std::make_unique<Scene>(name, project_, &host_);
    next->SetBuildIndex(buildIndex);
    std::vector<std::string> errors;
    // The old scene is untouched until the build succeeds. A failing build has to leave at least
    // one error, as the first is read below.
    if (!loader_.Build(doc, file.string(), *next, errors)) {
        for (const std::string& e : errors) Log::Error("SCENE: " + e);
        Fail("SCENE: " + errors.front());
        next.reset();
        return;
    }
    if (physics_) physics_->OnSceneUnloading(*scene_);
    scene_->Unload();
    scene_ = std::move(next);
    // Journalled before the objects are made, so what they write on creation follows it.
    RunJournal::Write("scene", {{"buildIndex", scene_->BuildIndex()}, {"name", scene_->Name()}}, scene_.get());
    scene_->RunPendingHooksOnRoots();
    // Iterates over a copy, so a listener may register another without invalidating the loop; the
    // new one is first called at the next switch.
    for (auto& listener : std::vector<std::function<void(Scene&)>>(sceneListeners_)) listener(*scene_);
}

// Time left over is carried to the next frame: with a step of 0.02, a `dt` of 0.05 runs two steps
// and keeps 0.01.
void Runtime::RunPhysicsPhase(float dt) {
    accumulator_ += dt;
    const double step = time_.fixedDelta_;
    int steps = 0;
    // A hook may call Fail, which ends the loop before another step.
    while (accumulator_ + kStepSlack >= step && !Failed()) {
        if (steps == kMaxPhysicsStepsPerFrame) {
            DropPhysicsBacklog();
            break;
        }
        time_.inPhysicsPhase_ = true;
        scene_->RunPhysicsStepHooks();
        if (physics_) physics_->Step(*scene_, static_cast<float>(step));
        routines_.ResumePhysicsStep();
        time_.inPhysicsPhase_ = false;
        accumulator_ -= step;
        ++steps;
    }
    // A step run within the slack can leave the remainder just below zero.
    if (accumulator_ < 0.0) accumulator_ = 0.0;
}

void Runtime::DropPhysicsBacklog() {
    // Catching up would make the next frame longer still: the game runs slower than
    // real time instead.
    accumulator_ = 0.0;
    if (droppedSteps_) return;
    droppedSteps_ = true;
    Log::Warning("PHYSICS: a frame needed more than " + std::to_string(kMaxPhysicsStepsPerFrame) +
                 " physics steps of " + FormatNumber(time_.fixedDelta_) +
                 " s; the rest of its time was dropped (said once)");
}

void Runtime::Frame(double realDelta) {
    if (Failed()) return;
    // A negative delta counts as 0. Scaling comes after the cap, so a time scale of 0 stops scaled
    // time and physics steps while frame hooks still run.
    double capped = std::clamp(realDelta, 0.0, kMaxFrameDelta);
    double dt = capped * time_.timeScale_;
    time_.frameDelta_ = static_cast<float>(dt);
    time_.scaledTime_ += dt;
    time_.unscaledTime_ += capped;
    routines_.SetClock(time_.scaledTime_, time_.frame_);

    social_->OnFrameStart();  // before the load: what a new scene starts finishes next frame
    ApplyPendingLoad();
    // Checked again because the load just applied may have failed.
    if (Failed()) return;
    // Before this frame's input: a scene's start connects its buttons' listeners, and a
    // press and release sampled in its first frame must find them there.
    scene_->RunFirstFrameHooks();
    if (sampleInput_) sampleInput_();
    pointer_.BeginFrame();
    // Presses on buttons go to the screen layer before any game hook reads the pointer.
    screenInput_.Process(*scene_, pointer_, screenSize_);
    RunPhysicsPhase(static_cast<float>(dt));
    // Frame hooks see the results of this frame's physics, and after-frame hooks see what resumed
    // routines changed before rendering.
    scene_->RunFrameHooks();
    routines_.ResumeFrame();
    scene_->RunAfterFrameHooks();
    if (render_) render_(*scene_);
    routines_.ResumeEndOfFrame();
    // Comes last, after the hooks, routines and renderer that may still refer to objects destroyed
    // during the frame.
    scene_->FreeDestroyed();
    ++time_.frame_;
}

}  // namespace herd
