// Input scripts (`sim --input`): the input is the script file; a sound script is fed to
// the first level for a few frames, as sim feeds it.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/GameHost.h"
#include "tools/InputScript.h"

using namespace herd;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzz::TempFolder() / "fuzz_input.json";
    fuzz::WriteInput(file, data, size);
    std::string error;
    std::optional<InputScript> script = InputScript::Load(file, error);
    if (!script) return 0;
    auto host = GameHost::Open(DefaultAssetsDir(), std::nullopt, error);
    if (!host || !host->Start(StartPoint{{}, 1}, error)) std::abort();
    Runtime& runtime = host->GetRuntime();
    for (long long frame = 0; frame < 12 && !runtime.Failed(); ++frame) {
        if (!script->Feed(runtime, frame, error)) break;
        runtime.Frame(1.0 / 60.0);
    }
    return 0;
}
