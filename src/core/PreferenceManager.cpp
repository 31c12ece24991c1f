/*
 * Reads and writes the saved level and coin total directly through the runtime's settings store.
 */
#include "core/PreferenceManager.h"

#include "core/ConstantContainer.h"
#include "core/SingleInstance.h"
#include "platform/runtime/Runtime.h"

namespace herd {

Handle<PreferenceManager> PreferenceManager::instance;

void PreferenceManager::OnCreated() { RegisterSingleInstance(*this, instance); }

SettingsStore& PreferenceManager::Store() const { return GetRuntime()->Settings(); }

// Falls back to level 1, which LevelSceneIndex maps to the first level scene.
int PreferenceManager::CurrentLevel() const { return Store().GetInt(kCurrentLevelKey, 1); }

// Stored without a range check; LevelSceneIndex folds any number into the level cycle.
void PreferenceManager::SetCurrentLevel(int targetValue) { Store().SetInt(kCurrentLevelKey, targetValue); }

int PreferenceManager::GetCurrentCoinAmount() const {
    return Store().GetInt(ConstantContainer::StoredSettingNames::COIN, 0);
}

// Replaces the total, so a caller adding coins must read the current amount first.
void PreferenceManager::SetCurrentCoins(int newCoinCount) {
    Store().SetInt(ConstantContainer::StoredSettingNames::COIN, newCoinCount);
}

}  // namespace herd
