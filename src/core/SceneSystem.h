#pragma once

#include <filesystem>

#include "core/GameEnums.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

class Project;

// Build index of the first level scene; 0 is the logo scene, 1 the loading scene.
inline constexpr int kFirstLevelBuildIndex = 2;

// Level number -> build index, cycling through `levelSceneCount` level scenes and
// extended below level 1 by the same cycle. -1 when there is no level scene.
int LevelSceneIndex(int level, int levelSceneCount);

// Whether `file` is one of the build list's level scenes (an entry from
// kFirstLevelBuildIndex on): what validate holds to a level's rules.
bool IsLevelOfBuild(const Project& project, const std::filesystem::path& file);

// Moves the game from the logo scene through the loading scene to the level
// scenes, and starts each level.
class SceneSystem : public Component {
public:
    static Handle<SceneSystem> instance;

    static void DeclareFields(FieldList<SceneSystem>& f);

    void SceneEndSceneSystem() { LoadLevel(); }
    void RestartGame() { LoadLevel(); }
    void LoadLevel();
    int SceneToLoad() const;
    // Loading and game scenes choose the next level from the saved progress.
    bool PicksLevelFromProgress() const;
    void SetEvents(bool enable);
    void SceneLoader();

    void OnCreated() override;
    void OnFirstFrame() override { SceneLoader(); }
    void OnDeactivated() override { SetEvents(false); }

    SceneTypes sceneType = SceneTypes::None;

private:
    // The stored level through the scene's PreferenceManager; 1 without one.
    int SavedLevel() const;
    Routine LoadLoadingScene();
    Routine LoadGameScene();

    bool interstitialLoadingScene = false;
    bool singleSceneGame = false;
    bool hasTutorial = false;
};

}  // namespace herd
