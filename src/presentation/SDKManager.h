#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace herd {

class Time;

// "Level_" and the level number with at least three digits: 7 -> Level_007, 1234 -> Level_1234.
std::string LevelProgressionName(int level);

// Connects the game to the analytics service and the social platform: starts the
// social client in every scene that has one, the analytics client once from the
// logo scene, reports each level's start, completion and failure, and pauses the
// game while the social platform covers it.
class SDKManager : public Component {
public:
    static Handle<SDKManager> instance;
    // The project's version (CMakeLists.txt), as `herdline --version` prints it.
    static constexpr const char* kBuildVersion = HERDLINE_VERSION;

    void SetEvents(bool enable);
    void SceneStartSDKManager();
    void SceneEndSDKManager();
    void WinSDKManager();
    void FailSDKManager();
    void InitializeAnalyticsSDK();
    void InitCallback();
    void OnHideApp(bool isGameShown);

    // Answers of an app-tracking authorization request; nothing here asks for one.
    void ATTListenerNotDetermined() { InitializeAnalyticsSDK(); }
    void ATTListenerRestricted() { InitializeAnalyticsSDK(); }
    void ATTListenerDenied() { InitializeAnalyticsSDK(); }
    void ATTListenerAuthorized() { InitializeAnalyticsSDK(); }

    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDeactivated() override { SetEvents(false); }

private:
    void StartSocialClient();
    // The saved level's name, or empty (with a warning) when the scene has no PreferenceManager.
    std::string SavedLevelName(const char* report) const;

    // This scene's start report: what its completion report names.
    std::string startedLevel_;
};

}  // namespace herd
