#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/data/Project.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/storage/DataFolderLock.h"
#include "platform/storage/SettingsStore.h"

namespace herd {

// Where the game starts: the build list's first scene, one scene file, or the
// level scene of a level number (logo and loading scenes skipped).
struct StartPoint {
    std::filesystem::path sceneFile;
    std::optional<int> level;
};

// What a game does when another running game holds its data folder: play on without saving
// anything there (the tools, the page), or not start (the player's own game).
enum class WhenFolderInUse { PlayWithoutSaving, Refuse };

// Everything one run of the game needs, wired together: the project, the stored
// settings, the component types and the frame loop.
class GameHost {
public:
    // Null, with `error` set to one line, when the project cannot be used (or, with
    // `Refuse`, when another game holds the data folder).
    static std::unique_ptr<GameHost> Open(const std::filesystem::path& assetsDir,
                                          std::optional<std::filesystem::path> dataDir, std::string& error,
                                          WhenFolderInUse whenInUse = WhenFolderInUse::PlayWithoutSaving);
    ~GameHost();

    // Requests the first scene; applied by the first frame. False with `error` when
    // the start point names nothing loadable.
    bool Start(const StartPoint& start, std::string& error);

    // The build's levels: the level scenes after the logo and loading scenes.
    int LevelCount() const;
    // "" when the build has that level, else the line a command prints for `--level`.
    std::string LevelProblem(int level) const;

    // Sends the game's sound to the machine's device, for a game someone hears (the window,
    // the page); headless runs stay silent. No device: silent too, with one information line.
    void OpenSound();

    Runtime& GetRuntime() { return *runtime_; }
    const Project& GetProject() const { return *project_; }
    SettingsStore& Settings() { return *settings_; }

private:
    GameHost() = default;

    std::unique_ptr<Project> project_;
    std::unique_ptr<DataFolderLock> dataLock_;
    std::unique_ptr<SettingsStore> settings_;
    ComponentRegistry registry_;
    std::unique_ptr<Runtime> runtime_;
};

// The user's data folder: $XDG_DATA_HOME/herdline, else ~/.local/share/herdline.
std::filesystem::path DefaultDataDir();
// The source tree's assets, compiled in: for tests and benchmarks, which run from the
// build tree. The commands look further (see AssetsFolder.h).
std::filesystem::path DefaultAssetsDir();

// Every component type of the platform and the game: each folder registers its
// own; the test game and the benchmarks gather them through this too.
void RegisterAllComponents(ComponentRegistry& registry);

}  // namespace herd
