/*
 * Reports level starts, wins and failures to the analytics client and passes the social client's
 * callbacks to the registered manager. Creation registers the single instance, binds the scene
 * events and starts the social client; the first frame starts analytics if this is the logo scene.
 * The scene start keeps the level's name for a later win report, while a failure report reads the
 * saved level again. Without a level name, no report is sent.
 */
#include "presentation/SDKManager.h"

#include <cstdio>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/PreferenceManager.h"
#include "core/SceneSystem.h"
#include "core/SingleInstance.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/PlatformKind.h"

namespace herd {

Handle<SDKManager> SDKManager::instance;

namespace {

// Hiding the game stops scaled time; showing it sets the scale to 1, whatever it was before.
void SetGameShown(Time& time, bool isGameShown) { time.SetTimeScale(isGameShown ? 1.0f : 0.0f); }

}  // namespace

std::string LevelProgressionName(int level) {
    // Widened so the lowest level has a magnitude; the sign goes before the padding.
    long long value = level;
    // Ample for a 32-bit level: a sign, ten digits and the terminator take 12 bytes.
    char digits[32];
    // For -5 this prints "-" and then 005, giving Level_-005; padding the signed value would count
    // the sign as part of the width and give -05.
    std::snprintf(digits, sizeof digits, "%s%03lld", value < 0 ? "-" : "", value < 0 ? -value : value);
    return std::string("Level_") + digits;
}

void SDKManager::OnCreated() {
    // If registration is refused, stop before binding events, or one scene event would be reported
    // twice.
    if (!RegisterSingleInstance(*this, instance)) return;
    SetEvents(true);
    StartSocialClient();
}

void SDKManager::StartSocialClient() {
    Runtime* runtime = GetRuntime();
    if (!runtime) return;  // a scene built only to be checked
    SocialClient& social = runtime->Social();
    // The client can already be up from an earlier scene; then it only needs activating.
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    // The client keeps its callbacks past this scene, so they go through whichever
    // manager is registered when they come; the time scale is the runtime's either way.
    social.Initialize(
        [runtime] {
            // Captures the runtime and not `this`, which may be gone by now. With no manager
            // registered, the activation is done right here.
            if (SDKManager* manager = instance.Get()) return manager->InitCallback();
            if (runtime->Social().IsInitialized()) runtime->Social().ActivateApp();
        },
        [runtime](bool isGameShown) {
            if (SDKManager* manager = instance.Get()) return manager->OnHideApp(isGameShown);
            SetGameShown(runtime->GetTime(), isGameShown);
        });
}

void SDKManager::OnFirstFrame() {
    SceneSystem* system = SceneSystem::instance.Get();
    if (system && system->sceneType == SceneTypes::Logo) InitializeAnalyticsSDK();
}

void SDKManager::SetEvents(bool enable) {
    static constexpr EventBinding<SDKManager> kEvents[] = {
        {EventManager::OnSceneStart, &SDKManager::SceneStartSDKManager},
        {EventManager::OnSceneEnd, &SDKManager::SceneEndSDKManager},
    };
    SetEventBindings(*this, kEvents, enable);
}

void SDKManager::InitializeAnalyticsSDK() {
    AnalyticsClient& analytics = GetRuntime()->Analytics();
    analytics.SetBuildVersion(kBuildVersion);
    analytics.Initialize();
    Log::Info("Analytics SDK initialized");
    if (CurrentPlatform() != RuntimePlatform::IPhonePlayer) analytics.Initialize();
}

void SDKManager::InitCallback() {
    SocialClient& social = GetRuntime()->Social();
    if (social.IsInitialized())
        social.ActivateApp();
    else
        Log::Info("Failed to Initialize the Social SDK");
}

void SDKManager::OnHideApp(bool isGameShown) { SetGameShown(GetRuntime()->GetTime(), isGameShown); }

// `report` only words the warning. An empty result tells the caller to skip its report; a real
// name can't be empty, as it starts with "Level_".
std::string SDKManager::SavedLevelName(const char* report) const {
    PreferenceManager* preferences = PreferenceManager::instance.Get();
    if (!preferences) {
        Log::Warning(std::string("SDK: no PreferenceManager in scene '") + GetScene().Name() + "'; the level " +
                     report + " report was not sent");
        return {};
    }
    return LevelProgressionName(preferences->CurrentLevel());
}

void SDKManager::SceneStartSDKManager() {
    // Stored before the check, so after a failed lookup it is empty and the win report looks the
    // name up itself.
    startedLevel_ = SavedLevelName("start");
    if (startedLevel_.empty()) return;
    GetRuntime()->Analytics().NewProgressionEvent(ProgressionStatus::Start, startedLevel_);
    Log::Info("Event Debug Level Start " + startedLevel_);
}

void SDKManager::SceneEndSDKManager() {
    GameManager* game = GameManager::instance.Get();
    // Any scene end without a recorded win counts as a failure, including one with no GameManager.
    if (game && game->didWin)
        WinSDKManager();
    else
        FailSDKManager();
}

void SDKManager::WinSDKManager() {
    // The next-level button has stored the next level by now: name the one that was won.
    std::string won = startedLevel_.empty() ? SavedLevelName("complete") : startedLevel_;
    // Level 7 started and 8 already saved still gives Level_007 here.
    if (won.empty()) return;
    GetRuntime()->Analytics().NewProgressionEvent(ProgressionStatus::Complete, won);
    Log::Info("Event Debug Level Win " + won);
}

void SDKManager::FailSDKManager() {
    std::string level = SavedLevelName("fail");
    if (level.empty()) return;
    GetRuntime()->Analytics().NewProgressionEvent(ProgressionStatus::Fail, level);
    Log::Info("Event Debug Level Fail " + level);
}

}  // namespace herd
