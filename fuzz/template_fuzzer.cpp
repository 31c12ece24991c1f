// Template files: the input is templates/Fuzzed.json of an assets folder that is
// otherwise the shipped one. It is checked as `validate` checks a template (on its own
// and by name), placed in a scene that runs a few frames headless, and instantiated
// into the running scene as pools do.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/GameHost.h"
#include "platform/data/JsonFile.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneChecks.h"

using namespace herd;

namespace {

const std::filesystem::path& Assets() {
    static const std::filesystem::path assets = fuzz::AssetsWithOwn("template-assets", "templates/Fuzzed.json");
    return assets;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    Assets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = Assets() / "templates" / "Fuzzed.json";
    fuzz::WriteInput(file, data, size);
    std::string error;
    auto host = GameHost::Open(Assets(), std::nullopt, error);
    if (!host) std::abort();
    SceneLoader& loader = host->GetRuntime().Loader();
    SceneChecker checker(loader, host->GetProject());
    nlohmann::json doc;
    if (ReadJsonFile(file, doc, error)) {
        Scene scratch("Fuzzed", host->GetProject());
        std::vector<std::string> errors;
        if (loader.BuildTemplateFile(doc, file.string(), scratch, errors) || !scratch.Roots().empty())
            checker.Check(scratch, file.string(), false);
        scratch.Unload();
    }
    {
        Scene scratch("Fuzzed", host->GetProject());
        std::vector<std::string> errors;
        if (loader.BuildTemplate("Fuzzed", scratch, errors) || !scratch.Roots().empty())
            checker.Check(scratch, file.string(), false);
        scratch.Unload();
    }
    Runtime& runtime = host->GetRuntime();
    runtime.LoadSceneData({{"name", "FuzzedScene"}, {"objects", {{{"template", "Fuzzed"}}}}}, "fuzzed_scene.json");
    for (int frame = 0; frame < 4 && !runtime.Failed(); ++frame) runtime.Frame(1.0 / 60.0);
    if (!runtime.Failed()) {
        loader.Instantiate(runtime.CurrentScene(), "Fuzzed", glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
        for (int frame = 0; frame < 4; ++frame) runtime.Frame(1.0 / 60.0);
    }
    return 0;
}
