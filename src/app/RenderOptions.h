#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace herd {

class CommandLine;

// One frame to write as a PNG file.
struct ScreenshotRequest {
    long long frame = 0;
    std::filesystem::path file;
};

// The drawing and frame-capture options of sim and play.
struct RenderOptions {
    std::optional<std::filesystem::path> captureDir;  // --capture DIR
    long long captureEvery = 1;                       // --capture-every K
    bool captureEveryGiven = false;
    std::vector<ScreenshotRequest> screenshots;  // --screenshot FRAME=FILE (--screenshot-after N FILE)
    std::optional<long long> stopAfterFrames;    // play: run this many frames, then stop
    glm::ivec2 screen{1080, 1920};               // --size WxH (--screen WxH)
    std::optional<int> shadowResolution;         // --shadow-resolution N (0: no shadow maps)

    // Whether any frame must be drawn and written.
    bool WritesFrames() const { return captureDir.has_value() || !screenshots.empty(); }
};

// Reads one option of sim and play if `arg` is one of --size, --capture,
// --capture-every, --screenshot, --shadow-resolution, or an older spelling (--screen
// for --size, --screenshot-after N FILE for --screenshot N-1=FILE); false otherwise.
// Problems go to the command line, naming the option as given.
bool ParseRenderOption(const std::string& arg, CommandLine& cl, RenderOptions& options);
// The highest frame a screenshot asks for; nullopt without screenshots.
std::optional<long long> LastScreenshotFrame(const RenderOptions& options);
// Checks the options together once all are read.
void CheckRenderOptions(CommandLine& cl, const RenderOptions& options);

struct RenderSettings;
// The project's render settings with the command line's overrides.
RenderSettings ApplyRenderOptions(RenderSettings settings, const RenderOptions& options);

// Lines for the commands' --help.
extern const char* const kSimRenderHelp;
extern const char* const kPlayRenderHelp;

}  // namespace herd
