#include "platform/render/Display.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <SDL.h>

#include "platform/input/Pointer.h"
#include "platform/log/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/SceneRenderer.h"
#include "platform/scene/Scene.h"

namespace herd {

namespace {

// SDL's video part and its GL library are started once and kept for the whole
// process: unloading the GL driver while the process runs gains nothing, and a
// driver unloaded early leaves its allocations unnamed in leak reports.
std::string videoDriver;

// The software rasteriser allocates and frees some 20 MB of vertex and bin memory every
// frame. glibc hands freed memory at the top of the heap back to the system once more than
// its trim threshold lies free, and that threshold follows the largest block freed so far:
// below about 20 MB, every frame paid 5,000 page faults to fault the same memory in again,
// so frames were 8 to 12 ms slower, and a larger shadow map made them faster. Fixed limits
// keep a frame's working memory for the next frame.
void KeepFrameMemory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

// Without these a desktop has nothing to show a window on; probing the drivers
// anyway only prints their complaints.
bool DesktopDisplayNamed() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

bool StartVideo(bool headless, std::string& error) {
    if (!headless && !DesktopDisplayNamed()) {
        error = "RENDER: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    if (!videoDriver.empty()) {
        // Headless works on any driver (its window stays hidden); a window needs a real one.
        if (headless || videoDriver != "offscreen") return true;
        error = "RENDER: no display (this process draws through the offscreen video driver)";
        return false;
    }
    // The offscreen driver renders through EGL with no display; headless names it.
    if (SDL_VideoInit(headless ? "offscreen" : nullptr) != 0) {
        error = std::string("RENDER: no display (") + SDL_GetError() + ")";
        return false;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        error = std::string("RENDER: cannot load the GL library (") + SDL_GetError() + ")";
        SDL_VideoQuit();
        return false;
    }
    videoDriver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";
    return true;
}

}  // namespace

struct Display::State {
    bool headless = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<gl::SceneRenderer> renderer;
    RenderSettings settings;
    SDL_FingerID finger = 0;
    bool shown = true;  // false while the window is hidden or minimised
    bool fingerDown = false;

    ~State() {
        if (context) SDL_GL_MakeCurrent(window, context);
        renderer.reset();  // its GL objects go while the context lives
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }

    glm::ivec2 DrawableSize() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return {w, h};
    }

    // Window points (top-left origin) to drawable pixels from the bottom left.
    glm::vec2 ToScreen(int x, int y) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(window, &w, &h);
        glm::vec2 scale = glm::vec2(DrawableSize()) / glm::vec2(std::max(w, 1), std::max(h, 1));
        return {static_cast<float>(x) * scale.x, static_cast<float>(h - y) * scale.y};
    }
    glm::vec2 FingerToScreen(float x, float y) const {
        glm::vec2 size(DrawableSize());
        return {x * size.x, (1.0f - y) * size.y};
    }
};

Display::Display(std::unique_ptr<State> state) : state_(std::move(state)) {}
Display::~Display() = default;

std::unique_ptr<Display> Display::Open(const DisplayOptions& options, std::string& error) {
    auto state = std::make_unique<State>();
    state->headless = options.headless;
    KeepFrameMemory();
    if (!StartVideo(options.headless, error)) return nullptr;
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options.headless && (driver == "offscreen" || driver == "dummy")) {
        error = "RENDER: no display (SDL video driver \"" + driver + "\")";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own targets
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    glm::ivec2 size = glm::max(options.size, glm::ivec2(1));
    state->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                     size.y, flags);
    if (!state->window) {
        error = std::string("RENDER: cannot open a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    state->context = SDL_GL_CreateContext(state->window);
    if (!state->context) {
        error = std::string("RENDER: cannot make an OpenGL 3.3 context (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(state->window, state->context);
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        Log::Info("RENDER: vsync is not available");
    state->renderer = std::make_unique<gl::SceneRenderer>();
    if (!state->renderer->Init(error)) return nullptr;
    return std::unique_ptr<Display>(new Display(std::move(state)));
}

bool Display::PollEvents(Pointer& pointer) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    state_->shown = false;
                if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                    state_->shown = true;
                break;
            // Touches also arrive as synthetic mouse events; the finger events below handle them.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    pointer.QueueDown(state_->ToScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) pointer.QueueMove(state_->ToScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) pointer.QueueUp();
                break;
            case SDL_FINGERDOWN:
                if (!state_->fingerDown) {
                    state_->fingerDown = true;
                    state_->finger = e.tfinger.fingerId;
                    pointer.QueueDown(state_->FingerToScreen(e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_FINGERMOTION:
                if (state_->fingerDown && e.tfinger.fingerId == state_->finger)
                    pointer.QueueMove(state_->FingerToScreen(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (state_->fingerDown && e.tfinger.fingerId == state_->finger) {
                    state_->fingerDown = false;
                    pointer.QueueMove(state_->FingerToScreen(e.tfinger.x, e.tfinger.y));
                    pointer.QueueUp();
                }
                break;
            default: break;
        }
    }
    return open;
}

glm::ivec2 Display::Size() const { return state_->DrawableSize(); }

bool Display::IsShown() const { return state_->shown; }

void Display::WaitForEvent(int timeoutMs) { SDL_WaitEventTimeout(nullptr, timeoutMs); }
bool Display::IsHeadless() const { return state_->headless; }
bool Display::HasVsync() const { return SDL_GL_GetSwapInterval() != 0; }

std::string Display::RendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "unknown";
}

void Display::SetRenderSettings(const RenderSettings& settings) { state_->settings = settings; }
const RenderSettings& Display::GetRenderSettings() const { return state_->settings; }

RenderStats Display::Draw(Scene& scene) {
    glm::ivec2 size = Size();
    DrawList list = GatherDrawList(scene, glm::vec2(size));
    return state_->renderer->Draw(list, size, state_->settings);
}

void Display::Present() {
    state_->renderer->BlitToWindow(Size());
    SDL_GL_SwapWindow(state_->window);
}

FrameImage Display::Capture() const { return state_->renderer->ReadFrame(); }

void Display::Finish() {
    // A pixel read back cannot come before the drawing is done, where a finish alone may
    // return early (a browser's GL runs in another process).
    glFinish();
    GLubyte pixel[4];
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

}  // namespace herd
