#include <cstdio>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/GameHost.h"
#include "app/RunReport.h"
#include "core/EventManager.h"
#include "platform/log/Log.h"

namespace herd {

namespace {

constexpr const char* kPlayHelp = R"(usage: herdline play [options]

Plays the game from the logo scene. Until the game can be drawn, this runs the
scene flow headless in real frames of 1/60 s and prints what happened.

  --level N         start in the level scene of level N (logo and loading skipped)
  --seconds S       how long to run (default 5)
  --data-dir DIR    folder of the stored settings (default: $XDG_DATA_HOME/herdline,
                    else ~/.local/share/herdline)
  --help            this text
)";

}  // namespace

int RunPlayCommand(const std::vector<std::string>& args) {
    CommandLine cl("play", args);
    StartPoint start;
    double seconds = 5.0;
    std::optional<std::filesystem::path> dataDir;
    while (!cl.Done() && !cl.Failed()) {
        std::string arg = cl.Take();
        if (arg == "--help" || arg == "-h") {
            std::fputs(kPlayHelp, stdout);
            return 0;
        }
        if (arg == "--level") {
            if (auto v = cl.Integer(arg, INT32_MIN, INT32_MAX)) start.level = static_cast<int>(*v);
        } else if (arg == "--seconds") {
            if (auto v = cl.Number(arg, 0.0, 1e6)) seconds = *v;
        } else if (arg == "--data-dir") {
            if (auto v = cl.Value(arg)) dataDir = *v;
        } else cl.Fail("unknown option '" + arg + "' (see --help)");
    }
    if (cl.Failed()) {
        std::fprintf(stderr, "%s\n", cl.Error().c_str());
        return 2;
    }
    std::string error;
    auto host = GameHost::Open(DefaultAssetsDir(), dataDir.value_or(DefaultDataDir()), error);
    if (!host || !host->Start(start, error)) {
        std::fprintf(stderr, "herdline play: %s\n", error.c_str());
        return 1;
    }
    std::printf("herdline: no renderer yet, running the scene flow headless for %.1f s\n", seconds);
    Runtime& runtime = host->GetRuntime();
    runtime.OnSceneChanged([&runtime](Scene& scene) {
        std::printf("  %6.2f s  scene %d '%s'\n", runtime.GetTime().ScaledTime(), scene.BuildIndex(),
                    scene.Name().c_str());
    });
    EventManager::SetRaiseObserver([&runtime](const GameEvent& event) {
        std::printf("  %6.2f s  event %s\n", runtime.GetTime().ScaledTime(), event.Name());
    });
    const double dt = 1.0 / 60.0;
    for (long long i = 0; i < static_cast<long long>(seconds * 60 + 0.5) && !runtime.Failed(); ++i) runtime.Frame(dt);
    EventManager::SetRaiseObserver(nullptr);
    return runtime.Failed() ? 1 : 0;  // the problems are in the log already
}

}  // namespace herd
