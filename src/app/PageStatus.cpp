/*
 * Keeps a running summary of the game and turns it into JSON on request. Journal entries update
 * the fields through Take as they arrive, while ToJson asks the runtime for the rest at the moment
 * of the call: clock, settings, buttons and labels. The result and crowd size are therefore as
 * fresh as the last entry about them.
 */
#include "app/PageStatus.h"

#include "core/ConstantContainer.h"
#include "core/PreferenceManager.h"
#include "platform/render/Camera.h"
#include "platform/render/TextLabel.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "tools/ScreenClick.h"

namespace herd {

// The callback holds this, so the object must stay in place while subscribed. Subscribing comes
// last, once the counters have their starting values.
PageStatus::PageStatus(Runtime& runtime)
    : runtime_(runtime), subscription_(RunJournal::Subscribe([this](const JournalEntry& e) { Take(e); })) {}

// A new scene clears what belongs to one level; wallsPlaced_ and soundsPlayed_ carry on. An event
// without a name matches nothing.
void PageStatus::Take(const JournalEntry& entry) {
    if (entry.kind == "scene") {
        result_ = "running";
        started_ = false;
        crowdSize_ = 0;
    } else if (entry.kind == "event") {
        const std::string name = entry.data.value("name", "");
        if (name == "OnGameStart") started_ = true;
        if (name == "OnWin") result_ = "won";
        if (name == "OnLose") result_ = "lost";
    } else if (entry.kind == "crowdSize" && entry.data.value("type", "") == "Player") {
        // Only the "Player" crowd is tracked, so other crowds' sizes do not overwrite it.
        crowdSize_ = entry.data.value("size", 0);
    } else if (entry.kind == "wallPlaced") {
        ++wallsPlaced_;
    } else if (entry.kind == "sound" && entry.data.value("played", false)) {
        ++soundsPlayed_;
    }
}

nlohmann::json PageStatus::LabelsOnScreen() const {
    nlohmann::json labels = nlohmann::json::array();
    Scene& scene = runtime_.CurrentScene();
    const Camera* camera = Camera::Main(scene);
    // Without a main camera there is nothing to project with, so the list is empty.
    if (!camera) return labels;
    const glm::vec2 screen = runtime_.ScreenSize();
    for (const TextLabel* label : scene.FindAll<TextLabel>()) {
        if (!label->IsActive() || label->Text().empty() || label->Opacity() <= 0.0f) continue;
        const glm::vec3 at = camera->WorldToScreenPoint(label->Object().GetTransform().Position(), screen);
        // The label's position decides, not its extent: one whose centre lies just past the edge
        // is dropped even if some of its text would still show.
        if (at.z <= 0.0f || at.x < 0.0f || at.y < 0.0f || at.x > screen.x || at.y > screen.y) continue;
        labels.push_back({{"text", label->Text()}, {"at", {at.x, at.y}}});
    }
    return labels;
}

nlohmann::json PageStatus::ToJson() const {
    Runtime& runtime = runtime_;
    nlohmann::json status = {
        {"scene", runtime.CurrentScene().Name()},
        {"buildIndex", runtime.CurrentScene().BuildIndex()},
        {"started", started_},
        {"result", result_},
        {"crowdSize", crowdSize_},
        {"wallsPlaced", wallsPlaced_},
        {"sound", {{"device", runtime.Audio().HasDevice()}, {"played", soundsPlayed_}}},
        {"gameTime", runtime.GetTime().ScaledTime()},
        {"timeScale", runtime.GetTime().TimeScale()},
        {"frames", runtime.GetTime().FrameCount()},
        {"level", runtime.Settings().GetInt(PreferenceManager::kCurrentLevelKey, 1)},
        {"coins", runtime.Settings().GetInt(ConstantContainer::StoredSettingNames::COIN, 0)},
    };
    // Where a finger would press the level's buttons now (pixels from the bottom left).
    nlohmann::json buttons = nlohmann::json::object();
    // A button for which ElementCentre gives no position is left out, so readers must test for the
    // key.
    for (const char* name : {kStartButtonName, "NextLevelButton", "RetryButton"})
        if (std::optional<glm::vec2> at = ElementCentre(runtime, name)) buttons[name] = {at->x, at->y};
    status["buttons"] = std::move(buttons);
    status["labels"] = LabelsOnScreen();
    status["screen"] = {runtime.ScreenSize().x, runtime.ScreenSize().y};
    if (runtime.Failed()) status["failure"] = runtime.Failure();
    return status;
}

}  // namespace herd
