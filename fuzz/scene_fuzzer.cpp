// Scene files: the reading path of `validate` (parse, build, scene checks) and of `sim`
// (the same text loaded into a runtime and run for a few frames, headless, no drawing).
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/GameHost.h"
#include "platform/data/JsonFile.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneChecks.h"

using namespace herd;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string fileName = "fuzz.json";
    nlohmann::json doc;
    std::string error;
    if (!ParseJsonText(text, fileName, doc, error)) return 0;
    auto host = GameHost::Open(DefaultAssetsDir(), std::nullopt, error);
    if (!host) std::abort();
    SceneLoader& loader = host->GetRuntime().Loader();
    {
        Scene scratch("fuzz", host->GetProject());
        std::vector<std::string> errors;
        bool isTemplate = doc.is_object() && !doc.contains("objects");
        bool built = isTemplate ? loader.BuildTemplateFile(doc, fileName, scratch, errors)
                                : loader.Build(doc, fileName, scratch, errors);
        SceneChecker checker(loader, host->GetProject());
        if (built || !scratch.Roots().empty()) checker.Check(scratch, fileName, !isTemplate);
        scratch.Unload();
    }
    Runtime& runtime = host->GetRuntime();
    runtime.LoadSceneData(std::move(doc), fileName);
    for (int frame = 0; frame < 8 && !runtime.Failed(); ++frame) runtime.Frame(1.0 / 60.0);
    return 0;
}
