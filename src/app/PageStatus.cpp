#include "app/PageStatus.h"

#include "core/ConstantContainer.h"
#include "core/PreferenceManager.h"
#include "platform/runtime/Runtime.h"

namespace herd {

PageStatus::PageStatus(Runtime& runtime)
    : runtime_(runtime), subscription_(RunJournal::Subscribe([this](const JournalEntry& e) { Take(e); })) {}

void PageStatus::Take(const JournalEntry& entry) {
    if (entry.kind == "scene") {
        result_ = "running";
        crowdSize_ = 0;
    } else if (entry.kind == "event") {
        const std::string name = entry.data.value("name", "");
        if (name == "OnWin") result_ = "won";
        if (name == "OnLose") result_ = "lost";
    } else if (entry.kind == "crowdSize" && entry.data.value("type", "") == "Player") {
        crowdSize_ = entry.data.value("size", 0);
    } else if (entry.kind == "wallPlaced") {
        ++wallsPlaced_;
    }
}

nlohmann::json PageStatus::ToJson() const {
    Runtime& runtime = runtime_;
    nlohmann::json status = {
        {"scene", runtime.CurrentScene().Name()},
        {"buildIndex", runtime.CurrentScene().BuildIndex()},
        {"result", result_},
        {"crowdSize", crowdSize_},
        {"wallsPlaced", wallsPlaced_},
        {"gameTime", runtime.GetTime().ScaledTime()},
        {"timeScale", runtime.GetTime().TimeScale()},
        {"frames", runtime.GetTime().FrameCount()},
        {"level", runtime.Settings().GetInt(PreferenceManager::kCurrentLevelKey, 1)},
        {"coins", runtime.Settings().GetInt(ConstantContainer::StoredSettingNames::COIN, 0)},
    };
    if (runtime.Failed()) status["failure"] = runtime.Failure();
    return status;
}

}  // namespace herd
