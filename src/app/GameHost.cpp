/*
 * Puts together the parts one run of the game needs and picks the scene it begins with. Open
 * checks the project first, then claims the data folder, chooses how settings are stored, and
 * builds the runtime on project, settings and component registry. The host owns all of these. Open
 * has to succeed before Start or OpenSound is called, as both go straight to the runtime.
 */
#include "app/GameHost.h"

#include <cstdlib>

#include "core/CoreComponents.h"
#include "core/SceneSystem.h"
#include "crowd/CrowdComponents.h"
#include "drawing/DrawingComponents.h"
#include "level/LevelComponents.h"
#include "platform/audio/AudioDevice.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"
#include "platform/services/LocalAnalyticsClient.h"
#include "presentation/PresentationComponents.h"

namespace herd {

namespace fs = std::filesystem;

// A variable that is set but empty counts as unset. With neither variable usable the folder is
// .herdline under the current directory, so it then depends on where the game was launched.
fs::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "herdline";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/herdline";
    return fs::current_path() / ".herdline";
}

fs::path DefaultAssetsDir() { return HERDLINE_ASSETS_DIR; }

void RegisterAllComponents(ComponentRegistry& registry) {
    RegisterPhysicsComponents(registry);
    RegisterRenderComponents(registry);
    RegisterUiComponents(registry);
    RegisterCoreComponents(registry);
    RegisterCrowdComponents(registry);
    RegisterDrawingComponents(registry);
    RegisterLevelComponents(registry);
    RegisterPresentationComponents(registry);
}

std::unique_ptr<GameHost> GameHost::Open(const fs::path& assetsDir, std::optional<fs::path> dataDir, std::string& error,
                                         WhenFolderInUse whenInUse) {
    std::optional<Project> project = Project::Load(assetsDir / "project.json", error);
    if (!project) return nullptr;
    if (static_cast<int>(project->BuildList().size()) <= kFirstLevelBuildIndex) {
        error = (assetsDir / "project.json").string() +
                ": scenes: the build list needs a logo scene, a loading scene and at least one level scene";
        return nullptr;
    }
    std::unique_ptr<GameHost> host(new GameHost());
    if (dataDir) {
        host->dataLock_ = std::make_unique<DataFolderLock>(*dataDir);
        if (host->dataLock_->InUse() && whenInUse == WhenFolderInUse::Refuse) {
            error = "the data folder " + dataDir->string() + " is in use by another running game; close that one first";
            return nullptr;
        }
    }
    // dataDir is tested first: without a folder there is no lock object to ask.
    const bool saves = dataDir && host->dataLock_->MaySave();
    host->project_ = std::make_unique<Project>(std::move(*project));
    // Three cases: no folder gives a store without a path, a folder that may be saved to gives a
    // normal store, and one that may not be saved to also hands the store the lock's reason.
    host->settings_ = !dataDir ? std::make_unique<SettingsStore>()
                      : saves  ? std::make_unique<SettingsStore>(*dataDir)
                               : std::make_unique<SettingsStore>(*dataDir, host->dataLock_->Problem());
    RegisterAllComponents(host->registry_);
    host->runtime_ = std::make_unique<Runtime>(*host->project_, *host->settings_, host->registry_);
    host->runtime_->SetPhysics(std::make_unique<PhysicsWorld>(*host->project_));
    // A game that may not save keeps its reports in the run journal only.
    if (saves)
        host->runtime_->SetAnalytics(std::make_unique<LocalAnalyticsClient>(*dataDir / LocalAnalyticsClient::kFileName));
    return host;
}

// The runtime goes before the project, settings and registry it was built on, whatever order the
// fields are declared in.
GameHost::~GameHost() { runtime_.reset(); }

void GameHost::OpenSound() { runtime_->SetAudio(OpenAudioDevice()); }

int GameHost::LevelCount() const { return static_cast<int>(project_->BuildList().size()) - kFirstLevelBuildIndex; }

std::string GameHost::LevelProblem(int level) const {
    if (level >= 1 && level <= LevelCount()) return {};
    return "--level: the build has levels 1 to " + std::to_string(LevelCount()) + "; " + std::to_string(level) +
           " is not one";
}

// A scene file wins over a level, and with neither the first scene of the build list is loaded.
// Only the file's existence is checked here, not what it contains.
bool GameHost::Start(const StartPoint& start, std::string& error) {
    if (!start.sceneFile.empty()) {
        // With an error code these queries return false instead of throwing, so a path that cannot
        // be examined ends as "no such scene file".
        std::error_code ec;
        if (fs::is_directory(start.sceneFile, ec)) {
            error = start.sceneFile.string() + ": cannot be read: is a folder (give a scene file)";
            return false;
        }
        if (!fs::is_regular_file(start.sceneFile, ec)) {
            error = start.sceneFile.string() + ": no such scene file";
            return false;
        }
        runtime_->LoadSceneFile(start.sceneFile);
        return true;
    }
    if (start.level) {
        // The number is not range-checked in Start; callers ask LevelProblem first.
        runtime_->LoadScene(LevelSceneIndex(*start.level, runtime_->SceneCount() - kFirstLevelBuildIndex));
        return true;
    }
    runtime_->LoadScene(0);
    return true;
}

}  // namespace herd
