// The project file, and the crowd and formation values a level runs with: the input is
// project.json of an assets folder that is otherwise the shipped one, optionally followed
// by a line "#formation" and a JSON object of changes (merge patches) to the first
// level's root objects by name ({"PlayerCrowd": {"overrides": {"RandomDistributor":
// {"radius": 0.05}}}}). A project that opens runs that level, checked as validate checks
// it, for frames of play (one of the longest delta, as after a pause); without the second
// part it starts its own first scene.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/GameHost.h"
#include "core/EventManager.h"
#include "platform/data/JsonFile.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneChecks.h"

using namespace herd;

namespace {

const std::filesystem::path& Assets() {
    static const std::filesystem::path assets = fuzz::AssetsWithOwn("project-assets", "project.json");
    return assets;
}

constexpr std::string_view kFormationLine = "\n#formation\n";

// The first level with the input's changes, or nothing when they do not read.
std::optional<nlohmann::json> ChangedLevel(const std::string& changes) {
    nlohmann::json patch, level;
    std::string error;
    if (!ParseJsonText(changes, "formation", patch, error) || !patch.is_object()) return std::nullopt;
    if (!ReadJsonFile(DefaultAssetsDir() / "scenes" / "Level1.json", level, error)) std::abort();
    for (nlohmann::json& object : level["objects"]) {
        const std::string name = object.value("name", "");
        if (auto it = patch.find(name); it != patch.end()) object.merge_patch(*it);
    }
    return level;
}

void CheckAsValidate(GameHost& host, const nlohmann::json& level) {
    SceneLoader& loader = host.GetRuntime().Loader();
    Scene scratch("Level1", host.GetProject());
    std::vector<std::string> errors;
    SceneChecker checker(loader, host.GetProject());
    if (loader.Build(level, "Level1.json", scratch, errors) || !scratch.Roots().empty())
        checker.Check(scratch, "Level1.json", true);
    scratch.Unload();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    Assets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find(kFormationLine);
    const std::string project = input.substr(0, split);
    fuzz::WriteInput(Assets() / "project.json", reinterpret_cast<const std::uint8_t*>(project.data()), project.size());
    std::string error;
    auto host = GameHost::Open(Assets(), std::nullopt, error);
    if (!host) return 0;
    Runtime& runtime = host->GetRuntime();
    if (split == std::string::npos) {
        if (!host->Start(StartPoint{}, error)) return 0;
    } else {
        std::optional<nlohmann::json> level = ChangedLevel(input.substr(split + kFormationLine.size()));
        if (!level) return 0;
        CheckAsValidate(*host, *level);
        runtime.LoadSceneData(std::move(*level), "Level1.json");
    }
    for (int frame = 0; frame < 12 && !runtime.Failed(); ++frame) {
        if (frame == 2 && split != std::string::npos) EventManager::GameStartEvent();  // the crowd runs
        runtime.Frame(frame == 6 ? 1.0 / 3.0 : 1.0 / 60.0);
    }
    return 0;
}
