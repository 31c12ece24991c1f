#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioOutput.h"
#include "platform/input/Pointer.h"
#include "platform/physics/PhysicsStage.h"
#include "platform/data/Project.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/SocialClient.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/ScreenInput.h"

namespace herd {

class ComponentRegistry;

// An asynchronous scene load: the file is parsed on a worker thread; the objects
// are made on the main thread at the start of the next frame, when progress becomes 1.
class AsyncLoad {
public:
    AsyncLoad() = default;
    AsyncLoad(const AsyncLoad&) = delete;
    AsyncLoad& operator=(const AsyncLoad&) = delete;
    // Waits for the worker, which still writes the progress.
    ~AsyncLoad();

    float Progress() const { return progress_.load(); }
    bool IsDone() const { return Progress() >= 1.0f; }

private:
    friend class Runtime;
    // What the worker makes; it lives in the future's shared state, so the worker
    // writes only what it owns.
    struct Parsed {
        nlohmann::json doc;
        std::string error;
    };
    std::atomic<float> progress_{0.0f};
    std::future<Parsed> parse_;
};

// The frame loop and what it drives: the current scene, time, routines, the
// physics stage, scene loading by build index, and the services handed to it.
class Runtime {
public:
    // The most physics steps one frame runs: a frame that falls further behind (a slow
    // machine, a long pause) drops the rest of its time, so no frame can take ever longer.
    // At the default step a frame of the longest delta (1/3 s) needs 17.
    static constexpr int kMaxPhysicsStepsPerFrame = 20;

    Runtime(const Project& project, SettingsStore& settings,
            const ComponentRegistry& registry);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // One frame with `realDelta` seconds since the previous one (capped at 1/3 s).
    void Frame(double realDelta);

    Scene& CurrentScene() { return *scene_; }
    const Project& GetProject() const { return project_; }
    SettingsStore& Settings() { return settings_; }
    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    RoutineScheduler& Routines() { return routines_; }
    SceneLoader& Loader() { return loader_; }
    // The primary pointer; events queued on it apply at the start of the next frame.
    Pointer& GetPointer() { return pointer_; }
    // The screen (or window) size in pixels that cameras and canvases lay out for.
    glm::vec2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(glm::vec2 size) { screenSize_ = size; }

    // Requests apply at the start of the next frame; of several in one frame, the last wins.
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
    void LoadSceneFile(const std::filesystem::path& file);
    // A scene given as parsed data; `fileName` names it in error lines.
    void LoadSceneData(nlohmann::json doc, std::string fileName);
    int SceneCount() const { return static_cast<int>(project_.BuildList().size()); }
    // A scene load was asked for; it applies at the start of the next frame.
    bool SceneLoadPending() const { return pending_ != nullptr; }

    // Set when a scene failed to load (its first problem, already logged); the game stops there.
    bool Failed() const { return !failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    // Stops the game as a scene that failed to load would: for data found broken only
    // once the scene runs. The first reason is kept; the caller logs it.
    void Fail(const std::string& why);

    void SetPhysics(std::unique_ptr<PhysicsStage> physics) {
        physics_ = std::move(physics);
        host_.physics = physics_.get();
    }
    PhysicsStage* Physics() const { return physics_.get(); }
    // Hooks of the frame for the input sampler and the renderer.
    void SetInputSampler(std::function<void()> sample) { sampleInput_ = std::move(sample); }
    void SetRenderer(std::function<void(Scene&)> render) { render_ = std::move(render); }
    // The outside services the game reports to; local clients unless the host installs others.
    AnalyticsClient& Analytics() { return *analytics_; }
    SocialClient& Social() { return *social_; }
    void SetAnalytics(std::unique_ptr<AnalyticsClient> client) { analytics_ = std::move(client); }
    void SetSocial(std::unique_ptr<SocialClient> client) { social_ = std::move(client); }
    // Where the game's sounds go: silent unless the host opens a device (the window and the page do).
    AudioOutput& Audio() { return *audio_; }
    void SetAudio(std::unique_ptr<AudioOutput> output) {
        audio_ = output ? std::move(output) : std::make_unique<SilentAudio>();
    }
    // Called each time a scene becomes current.
    void OnSceneChanged(std::function<void(Scene&)> listener) { sceneListeners_.push_back(std::move(listener)); }

private:
    struct Request {
        int buildIndex = -1;
        std::filesystem::path file;
        std::shared_ptr<AsyncLoad> async;
        std::optional<nlohmann::json> doc;
    };
    void ApplyPendingLoad();
    void SwitchTo(const nlohmann::json& doc, const std::filesystem::path& file, int buildIndex);
    void RunPhysicsPhase(float dt);
    void DropPhysicsBacklog();

    const Project& project_;
    SettingsStore& settings_;
    SceneLoader loader_;
    RoutineScheduler routines_;
    Time time_;
    Pointer pointer_;
    ScreenInput screenInput_;
    glm::vec2 screenSize_{1080.0f, 1920.0f};
    SceneHost host_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<PhysicsStage> physics_;
    std::unique_ptr<AnalyticsClient> analytics_;
    std::unique_ptr<SocialClient> social_;
    std::unique_ptr<AudioOutput> audio_ = std::make_unique<SilentAudio>();
    std::function<void()> sampleInput_;
    std::function<void(Scene&)> render_;
    std::vector<std::function<void(Scene&)>> sceneListeners_;
    std::unique_ptr<Request> pending_;
    double accumulator_ = 0.0;
    bool droppedSteps_ = false;  // the warning is said once
    std::string failure_;
};

}  // namespace herd
