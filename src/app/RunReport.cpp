#include "app/RunReport.h"

#include "core/EventManager.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"

namespace herd {

using nlohmann::json;

RunReport::RunReport(Runtime& runtime) : runtime_(runtime) {
    EventManager::SetRaiseObserver([this](const GameEvent& event) {
        json entry = Stamp();
        entry["name"] = event.Name();
        events_.push_back(std::move(entry));
    });
    runtime_.OnSceneChanged([this](Scene& scene) {
        json entry = Stamp();
        entry["buildIndex"] = scene.BuildIndex();
        entry["name"] = scene.Name();
        scenes_.push_back(std::move(entry));
    });
    logListener_ = Log::AddListener([this](LogLevel level, const std::string& text) {
        json entry;
        entry["frame"] = runtime_.GetTime().FrameCount();
        entry["level"] = LogLevelName(level);
        entry["text"] = text;
        log_.push_back(std::move(entry));
    });
}

RunReport::~RunReport() {
    EventManager::SetRaiseObserver(nullptr);
    Log::RemoveListener(logListener_);
}

json RunReport::Stamp() const {
    return json{{"frame", runtime_.GetTime().FrameCount()}, {"time", runtime_.GetTime().ScaledTime()}};
}

json RunReport::ToJson(int fps) const {
    json report;
    report["frames"] = runtime_.GetTime().FrameCount();
    report["fps"] = fps;
    json build = json::array();
    for (const BuildEntry& entry : runtime_.GetProject().BuildList()) build.push_back(entry.name);
    report["build"] = std::move(build);
    report["events"] = events_;
    report["scenes"] = scenes_;
    report["log"] = log_;
    json settings = json::object();
    for (const auto& [key, value] : runtime_.Settings().All()) settings[key] = value;
    report["settings"] = std::move(settings);
    if (render_) report["render"] = json{{"drawCalls", render_->drawCalls}, {"triangles", render_->triangles}};
    if (runtime_.Failed()) report["failure"] = runtime_.Failure();
    return report;
}

}  // namespace herd
