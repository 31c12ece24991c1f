#pragma once

#include <memory>
#include <string>

#include "app/FrameCapture.h"
#include "app/RenderOptions.h"
#include "platform/render/Display.h"
#include "platform/render/RenderStats.h"

namespace herd {

class Runtime;

// Draws a running game: hooks a Display (window or headless) into the frame loop
// as its input sampler and renderer, writes the frames the options ask for, and
// keeps the largest per-frame draw figures. Unhooks itself when destroyed.
class RenderSession {
public:
    // Null with `error` (one line) when the display cannot be opened or the capture
    // folder cannot be made.
    static std::unique_ptr<RenderSession> Open(Runtime& runtime, const RenderOptions& options, bool headless,
                                               std::string& error);
    ~RenderSession();
    RenderSession(const RenderSession&) = delete;
    RenderSession& operator=(const RenderSession&) = delete;

    // The window was asked to close.
    bool Closed() const { return closed_; }
    // A frame could not be written; the run should stop with this problem.
    const std::string& CaptureError() const { return captureError_; }
    const RenderStats& MaxStats() const { return max_; }
    bool DrewAnyFrame() const { return frames_ > 0; }
    const FrameCapture& Capture() const { return capture_; }
    Display& GetDisplay() { return *display_; }

private:
    RenderSession(Runtime& runtime, std::unique_ptr<Display> display, const RenderOptions& options);
    void SampleInput();
    void Render(Scene& scene);

    Runtime& runtime_;
    std::unique_ptr<Display> display_;
    FrameCapture capture_;
    RenderStats max_;
    long long frames_ = 0;
    bool closed_ = false;
    std::string captureError_;
};

}  // namespace herd
