/*
 * Turns run journal entries into at most one pending click: Take sets the wanted element and its
 * earliest frame, and BeforeFrame tries it until a click succeeds.
 */
#include "app/Autoplayer.h"

#include "core/EventManager.h"
#include "platform/runtime/Runtime.h"

namespace herd {

Autoplayer::Autoplayer(Runtime& runtime)
    : runtime_(runtime), subscription_(RunJournal::Subscribe([this](const JournalEntry& e) { Take(e); })) {}

void Autoplayer::Want(std::string name, long long fromFrame) {
    // A newer wish replaces a pending one.
    wanted_ = std::move(name);
    wantedFrom_ = fromFrame;
}

void Autoplayer::Take(const JournalEntry& entry) {
    const long long frame = runtime_.GetTime().FrameCount();
    if (entry.kind == "scene" && entry.scene == &runtime_.CurrentScene()) {
        Want(kStartButtonName, frame);
    } else if (entry.kind == "event") {
        const std::string& name = entry.data.at("name").get_ref<const std::string&>();
        if (name == EventManager::OnWin.Name()) Want("NextLevelButton", frame + kFramesAfterResult);
        if (name == EventManager::OnLose.Name()) Want("RetryButton", frame + kFramesAfterResult);
    }
}

void Autoplayer::BeforeFrame() {
    clicker_.BeforeFrame(runtime_);
    if (wanted_.empty() || runtime_.GetTime().FrameCount() < wantedFrom_) return;
    // A click that fails keeps the name, so the next frame tries again.
    if (clicker_.Click(runtime_, wanted_)) wanted_.clear();
}

}  // namespace herd
