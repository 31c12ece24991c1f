#pragma once

#include "platform/scene/Component.h"

namespace herd {

class SettingsStore;

// The only reader and writer of the saved progress. Keeps no copy: every call
// goes straight to the stored settings.
class PreferenceManager : public Component {
public:
    static Handle<PreferenceManager> instance;
    // The saved setting that holds the level being played.
    static constexpr const char* kCurrentLevelKey = "CurrentLevel";

    int CurrentLevel() const;
    void SetCurrentLevel(int targetValue);
    int GetCurrentCoinAmount() const;
    void SetCurrentCoins(int newCoinCount);

    void OnCreated() override;

private:
    SettingsStore& Store() const;
};

}  // namespace herd
