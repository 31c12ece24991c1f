/*
 * Drives the flow between scenes. On its first frame a SceneSystem acts by scene type: the logo
 * scene waits and loads the loading scene, the loading scene waits and loads a level, and a game
 * scene raises the scene start event. When a scene ends, LoadLevel loads the next level at once or
 * through the delayed routine. SceneToLoad picks that level from the saved progress, which
 * LevelSceneIndex turns into a build index.
 */
#include "core/SceneSystem.h"

#include "core/EventManager.h"
#include "core/PreferenceManager.h"
#include "core/SingleInstance.h"
#include "platform/data/Project.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/runtime/Runtime.h"

namespace herd {

Handle<SceneSystem> SceneSystem::instance;

// With 5 level scenes, level 7 gives offset 6 % 5 = 1 and so build index 3.
int LevelSceneIndex(int level, int levelSceneCount) {
    if (levelSceneCount <= 0) return -1;
    // Widened: level - 1 must not overflow for the lowest stored value.
    long long offset = (static_cast<long long>(level) - 1) % levelSceneCount;
    // The remainder keeps the sign of level - 1. With 5 level scenes, level 0 gives -1, which
    // becomes 4 and so build index 6, the last level scene.
    if (offset < 0) offset += levelSceneCount;
    return kFirstLevelBuildIndex + static_cast<int>(offset);
}

bool IsLevelOfBuild(const Project& project, const std::filesystem::path& file) {
    std::error_code ec;
    // Both sides are canonicalised so that different spellings of one path match. The weak form
    // also accepts a path whose last parts do not exist.
    const std::filesystem::path checked = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    const std::vector<BuildEntry>& build = project.BuildList();
    for (std::size_t i = kFirstLevelBuildIndex; i < build.size(); ++i)
        if (std::filesystem::weakly_canonical(build[i].file, ec) == checked && !ec) return true;
    return false;
}

void SceneSystem::DeclareFields(FieldList<SceneSystem>& f) {
    f.Add("sceneType", &SceneSystem::sceneType)
        .Add("interstitialLoadingScene", &SceneSystem::interstitialLoadingScene)
        .Add("singleSceneGame", &SceneSystem::singleSceneGame)
        .Add("hasTutorial", &SceneSystem::hasTutorial);
    f.Check([](const SceneSystem& system, CheckReport& report) {
        // Without the whole scene in view, a PreferenceManager not found would prove nothing.
        if (!report.ChecksWholeScene() || !system.PicksLevelFromProgress()) return;
        const bool progress = report.SceneFact<bool>("PreferenceManager", [&] {
            for (SceneObject* root : report.GetScene().Roots())
                if (root->GetComponentInChildren<PreferenceManager>(true)) return true;
            return false;
        });
        if (progress) return;
        report.Problem(std::string("a ") + (system.sceneType == SceneTypes::Loading ? "loading" : "game") +
                       " scene picks the level to load from the saved progress, but the scene has no "
                       "PreferenceManager (level 1 would load every time)");
    });
}

// A single-scene game is excluded because SceneToLoad then returns the first level without reading
// the progress.
bool SceneSystem::PicksLevelFromProgress() const {
    return !singleSceneGame && (sceneType == SceneTypes::Loading || sceneType == SceneTypes::Game);
}

int SceneSystem::SavedLevel() const {
    if (const PreferenceManager* progress = PreferenceManager::instance.Get()) return progress->CurrentLevel();
    // The saved progress has no reader here: play goes on from the first level.
    Log::Warning("SCENE: " + Object().Path() + ": SceneSystem: no PreferenceManager to read the saved level from; "
                 "loading level 1");
    return 1;
}

void SceneSystem::OnCreated() {
    // A duplicate must not subscribe, or one scene end could start two loads.
    if (!RegisterSingleInstance(*this, instance)) return;
    SetEvents(true);
}

void SceneSystem::SetEvents(bool enable) {
    static constexpr EventBinding<SceneSystem> kEvents[] = {
        {EventManager::OnSceneEnd, &SceneSystem::SceneEndSceneSystem},
    };
    SetEventBindings(*this, kEvents, enable);
}

void SceneSystem::SceneLoader() {
    switch (sceneType) {
        case SceneTypes::Logo: StartRoutine(LoadLoadingScene()); break;
        case SceneTypes::Loading: StartRoutine(LoadGameScene()); break;
        case SceneTypes::Game: EventManager::SceneStartEvent(); break;
        case SceneTypes::None: break;
    }
}

int SceneSystem::SceneToLoad() const {
    if (singleSceneGame) return kFirstLevelBuildIndex;
    // Leaves out the logo and loading scenes: a build of 7 scenes has 5 level scenes.
    int levelScenes = GetRuntime()->SceneCount() - kFirstLevelBuildIndex;
    int index = LevelSceneIndex(SavedLevel(), levelScenes);
    if (index < 0) Log::Error("SCENE: the build list has no level scene to load");
    return index;
}

// Serves both the scene end event and RestartGame. Which level comes next depends on the saved
// level alone, so progress has to be stored before this runs.
void SceneSystem::LoadLevel() {
    if (interstitialLoadingScene) {
        StartRoutine(LoadGameScene());
        return;
    }
    GetRuntime()->LoadScene(SceneToLoad());
}

Routine SceneSystem::LoadLoadingScene() {
    // Waiting suspends only this routine; the logo scene keeps running meanwhile.
    co_await WaitSeconds(1.0);
    GetRuntime()->LoadScene(1);
}

Routine SceneSystem::LoadGameScene() {
    co_await WaitSeconds(0.5);
    // The level is chosen after the wait, so a level saved during that half second still counts.
    std::shared_ptr<AsyncLoad> load = GetRuntime()->LoadSceneAsync(SceneToLoad());
    while (load->Progress() < 1.0f) co_await EndOfFrame();
}

}  // namespace herd
