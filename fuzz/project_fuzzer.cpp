// The project file: the input is project.json of an assets folder that is otherwise the
// shipped one; a project that opens starts its first scene and runs a few frames.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/GameHost.h"

using namespace herd;

namespace {

const std::filesystem::path& Assets() {
    static const std::filesystem::path assets = fuzz::AssetsWithOwn("project-assets", "project.json");
    return assets;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    Assets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteInput(Assets() / "project.json", data, size);
    std::string error;
    auto host = GameHost::Open(Assets(), std::nullopt, error);
    if (!host) return 0;
    if (!host->Start(StartPoint{}, error)) return 0;
    Runtime& runtime = host->GetRuntime();
    for (int frame = 0; frame < 4 && !runtime.Failed(); ++frame) runtime.Frame(1.0 / 60.0);
    return 0;
}
