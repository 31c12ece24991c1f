#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/FrameImage.h"
#include "platform/data/RenderSettings.h"
#include "platform/render/RenderStats.h"

namespace herd {

class Pointer;
class Scene;

struct DisplayOptions {
    glm::ivec2 size{540, 960};
    // No window: an offscreen surface on the software rasteriser, needing no display.
    bool headless = false;
    bool vsync = true;
    std::string title = "herdline";
};

// A window (or a headless offscreen surface) with an OpenGL context and the scene
// renderer on it. Both kinds run the same code; headless only picks the offscreen
// video driver and never shows anything.
class Display {
public:
    // Null with `error` set to one line when no window or GL context can be made.
    static std::unique_ptr<Display> Open(const DisplayOptions& options, std::string& error);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Feeds mouse and touch events to the pointer (pixels, bottom-left origin);
    // false once the window was asked to close.
    bool PollEvents(Pointer& pointer);
    // False from the event saying the window was hidden or minimised until the one
    // saying it is shown again (always true headless).
    bool IsShown() const;
    // Sleeps until an event is waiting or `timeoutMs` have passed; takes no event.
    void WaitForEvent(int timeoutMs);
    // The drawable size in pixels (follows window resizes).
    glm::ivec2 Size() const;
    bool IsHeadless() const;
    // Whether presenting waits for the screen's refresh.
    bool HasVsync() const;
    // The GL renderer string ("llvmpipe (LLVM 15.0.6, 256 bits)" here).
    std::string RendererName() const;

    // How frames are drawn from now on (outline, depth-and-normals pass, shadow maps);
    // the defaults until set.
    void SetRenderSettings(const RenderSettings& settings);
    const RenderSettings& GetRenderSettings() const;

    // Draws the scene from its main camera into the frame; counts the calls.
    RenderStats Draw(Scene& scene);
    // Shows the drawn frame in the window (a no-op headless, apart from the swap).
    void Present();
    // The last drawn frame's pixels.
    FrameImage Capture() const;
    // Waits until the GPU has done everything asked of it so far, so that a frame's timing
    // holds its drawing too.
    void Finish();

private:
    struct State;
    explicit Display(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace herd
