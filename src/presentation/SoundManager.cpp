#include "presentation/SoundManager.h"

#include <algorithm>

#include "core/EventManager.h"
#include "platform/runtime/Runtime.h"
#include "presentation/SoundEffects.h"
#include "presentation/SoundSettings.h"

namespace herd {

namespace {

// Each later module of the end run sounds a step higher, up to an octave and a half.
constexpr float kModulePitchStep = 0.06f;
constexpr float kModulePitchTop = 2.5f;

// Persons an obstacle knocked out or an enemy cancelled; gates and the end run have their own effects.
bool TakenByAHit(const nlohmann::json& change) {
    const std::string cause = change.value("cause", "");
    return cause == "obstacle" || cause == "enemy";
}

}  // namespace

void SoundManager::DeclareFields(FieldList<SoundManager>& f) { f.Add("volume", &SoundManager::volume).Range(0, 1); }

AudioOutput* SoundManager::Output() const {
    Runtime* runtime = GetRuntime();
    return runtime ? &runtime->Audio() : nullptr;
}

void SoundManager::OnCreated() {
    Runtime* runtime = GetRuntime();
    if (!runtime) return;  // a scene built only to be checked plays nothing
    LoadGameSounds(runtime->Audio());
    ApplySoundSetting(*runtime);
}

void SoundManager::SetEvents(bool enable) {
    static constexpr EventBinding<SoundManager> kEvents[] = {
        {EventManager::OnPlayingEndLevel, &SoundManager::PlayingEndLevel},
        {EventManager::OnWin, &SoundManager::GameWin},
        {EventManager::OnLose, &SoundManager::GameLose},
    };
    SetEventBindings(*this, kEvents, enable);
    if (!enable) {
        journal_.Reset();
        return;
    }
    journal_ = RunJournal::Subscribe([self = HandleOf(this)](const JournalEntry& entry) {
        if (SoundManager* manager = self.Get()) manager->Take(entry);
    });
}

void SoundManager::PlayingEndLevel() {
    bEndRunStarted = true;
    modulesReached = 0;
    Play(SoundNames::FINISH);
}

void SoundManager::GameWin() { Play(SoundNames::WIN); }

void SoundManager::GameLose() { Play(SoundNames::LOSE); }

void SoundManager::Take(const JournalEntry& entry) {
    if (entry.scene != &GetScene()) return;  // another runtime's game in this process
    if (entry.kind == "gate") {
        const int count = entry.data.value("count", 0);
        if (count > 0) Play(SoundNames::GATE_GAIN);
        if (count < 0) Play(SoundNames::GATE_LOSS);
    } else if (entry.kind == "wallPlaced") {
        Play(SoundNames::WALL_PLACED);
    } else if (entry.kind == "crowdChange" && entry.data.value("count", 0) < 0 && TakenByAHit(entry.data)) {
        Play(SoundNames::KNOCKED_OUT);
    } else if (entry.kind == "multiplier" && bEndRunStarted) {
        // Before the finish this is only the run's initial value, not a module reached.
        const float pitch = std::min(1.0f + kModulePitchStep * static_cast<float>(modulesReached), kModulePitchTop);
        ++modulesReached;
        Play(SoundNames::END_MODULE, pitch);
    }
}

void SoundManager::Play(const char* name, float pitch) {
    AudioOutput* output = Output();
    const SoundEffect* effect = FindSoundEffect(name);
    if (!output || !effect) return;
    const double now = GetRuntime()->GetTime().UnscaledTime();
    if (auto last = lastPlayed_.find(name); last != lastPlayed_.end() && now - last->second < effect->minGap) return;
    lastPlayed_[name] = now;
    const bool played = output->Play(name, pitch, effect->gain * volume);
    if (RunJournal::Listened())
        RunJournal::Write("sound", {{"name", name}, {"played", played}}, &GetScene(), this);
}

}  // namespace herd
