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
    // The window is hidden and the game stands still (time scale 0): nothing new to draw.
    bool Paused() const;
    // While paused: sleeps on the window's events (at most `timeoutMs`), then takes them,
    // as a frame would, so showing the window again reaches the game.
    void WaitWhilePaused(int timeoutMs);

private:
    RenderSession(Runtime& runtime, std::unique_ptr<Display> display, const RenderOptions& options);
    void SampleInput();
    // Tells the social client when the window was hidden or shown again.
    void PassOnVisibility();
    void Render(Scene& scene);

    Runtime& runtime_;
    std::unique_ptr<Display> display_;
    FrameCapture capture_;
    RenderStats max_;
    long long frames_ = 0;
    bool closed_ = false;
    bool shown_ = true;
    std::string captureError_;
};

}  // namespace herd
