/*
 * Saves drawn frames as PNG files, both at a regular interval into a folder and singly to named
 * files. Prepare makes the folder and has to succeed before Write can put files there. Write then
 * reads the display back only for frames Wants accepts, and Missed lists the single shots still
 * untaken at the end.
 */
#include "app/FrameCapture.h"

#include <cstdio>
#include <filesystem>

#include "platform/render/Display.h"

namespace herd {

namespace fs = std::filesystem;

// The flags run parallel to the screenshot list, one per index.
FrameCapture::FrameCapture(const RenderOptions& options)
    : options_(options), shotTaken_(options.screenshots.size(), false) {}

// Six digits is a minimum: 42 gives frame_000042.png, and 1000000 simply takes seven.
std::string FrameCapture::FrameFileName(long long frame) {
    char name[40];
    std::snprintf(name, sizeof name, "frame_%06lld.png", frame);
    return name;
}

bool FrameCapture::Prepare(std::string& error) {
    if (!options_.captureDir) return true;
    std::error_code ec;
    fs::create_directories(*options_.captureDir, ec);
    // The folder's existence decides, not the error code, so one that is already there passes.
    if (!fs::is_directory(*options_.captureDir)) {
        error = "--capture " + options_.captureDir->string() + ": cannot make the folder" +
                (ec ? " (" + ec.message() + ")" : std::string());
        return false;
    }
    return true;
}

bool FrameCapture::Wants(long long frame) const {
    // The folder test guards the modulo, whose interval must not be zero once a folder is set.
    if (options_.captureDir && frame % options_.captureEvery == 0) return true;
    for (const ScreenshotRequest& shot : options_.screenshots)
        if (shot.frame == frame) return true;
    return false;
}

bool FrameCapture::Write(long long frame, const Display& display, std::string& error) {
    if (!Wants(frame)) return true;
    FrameImage image = display.Capture();
    if (options_.captureDir && frame % options_.captureEvery == 0) {
        if (!WritePng(image, *options_.captureDir / FrameFileName(frame), error)) return false;
        ++written_;
        ++captured_;
    }
    // No early exit, because several requests may name the same frame. If the interval also hits
    // it, one request raises written_ by two in total but captured_ by one.
    for (std::size_t i = 0; i < options_.screenshots.size(); ++i) {
        if (options_.screenshots[i].frame != frame) continue;
        if (!WritePng(image, options_.screenshots[i].file, error)) return false;
        shotTaken_[i] = true;
        ++written_;
    }
    return true;
}

std::vector<std::string> FrameCapture::Missed() const {
    std::vector<std::string> missed;
    for (std::size_t i = 0; i < options_.screenshots.size(); ++i)
        if (!shotTaken_[i])
            missed.push_back("frame " + std::to_string(options_.screenshots[i].frame) + " for " +
                             options_.screenshots[i].file.string() + " was never drawn");
    return missed;
}

}  // namespace herd
