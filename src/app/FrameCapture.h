#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/RenderOptions.h"

namespace herd {

class Display;

// Writes the frames the options ask for: every K-th frame into the capture
// folder as frame_NNNNNN.png, and single frames to their own files.
class FrameCapture {
public:
    explicit FrameCapture(const RenderOptions& options);

    // Creates the capture folder; false with `error` naming it when it cannot.
    bool Prepare(std::string& error);
    // Whether frame `frame` must be read back at all.
    bool Wants(long long frame) const;
    // Writes what is due for the frame just drawn; false with `error` on a write failure.
    bool Write(long long frame, const Display& display, std::string& error);
    // Screenshots whose frame was never reached, as one line each.
    std::vector<std::string> Missed() const;
    int FilesWritten() const { return written_; }
    // Frames written into the capture folder so far.
    long long FramesCaptured() const { return captured_; }
    std::optional<long long> StopAfterFrames() const { return options_.stopAfterFrames; }

    static std::string FrameFileName(long long frame);

private:
    RenderOptions options_;
    std::vector<bool> shotTaken_;
    int written_ = 0;
    long long captured_ = 0;
};

}  // namespace herd
