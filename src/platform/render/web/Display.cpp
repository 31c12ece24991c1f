// The Display of the browser build: the page's canvas with a WebGL2 context, and the
// canvas's touch and mouse events as the primary pointer. The drawing code is the desktop
// backend's (render/gl), which keeps to what WebGL2 has.
#include "platform/render/Display.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <emscripten/html5.h>

#include "platform/input/Pointer.h"
#include "platform/render/DrawList.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/SceneRenderer.h"
#include "platform/scene/Scene.h"

namespace herd {

namespace {

constexpr const char* kCanvas = "#canvas";
// A phone may report a device pixel ratio of 3 or more; past 2 the frame costs far more
// fill than the eye gains.
constexpr double kMaxPixelRatio = 2.0;

// The canvas as the page shows it, and what its events told since the last poll.
struct Canvas {
    glm::ivec2 size{1, 1};
    // Events as the page delivered them since the last poll, in drawable pixels.
    std::vector<PointerEvent> events;
    bool fingerDown = false;
    long finger = 0;
    bool mouseDown = false;
    bool shown = true;

    // The drawing buffer follows the canvas's box on the page, in device pixels (capped).
    void Fit() {
        double cssWidth = 0, cssHeight = 0;
        emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
        const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
        glm::ivec2 want(std::max(1, static_cast<int>(std::lround(cssWidth * ratio))),
                        std::max(1, static_cast<int>(std::lround(cssHeight * ratio))));
        int width = 0, height = 0;
        emscripten_get_canvas_element_size(kCanvas, &width, &height);
        if (want != glm::ivec2(width, height)) emscripten_set_canvas_element_size(kCanvas, want.x, want.y);
        size = want;
    }

    // Page pixels from the canvas's top left to drawable pixels from its bottom left.
    glm::vec2 ToScreen(long x, long y) const {
        double cssWidth = 1, cssHeight = 1;
        emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
        cssWidth = std::max(cssWidth, 1.0);
        cssHeight = std::max(cssHeight, 1.0);
        return {static_cast<float>(static_cast<double>(x) * size.x / cssWidth),
                static_cast<float>((cssHeight - static_cast<double>(y)) * size.y / cssHeight)};
    }

    void Queue(PointerEvent::Kind kind, glm::vec2 position) { events.push_back({kind, position}); }
};

// Only the first finger on the canvas draws or presses; the others are ignored until it lifts.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto* state = static_cast<Canvas*>(data);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const glm::vec2 at = state->ToScreen(t.targetX, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (state->fingerDown || state->mouseDown) continue;
            state->fingerDown = true;
            state->finger = t.identifier;
            state->Queue(PointerEvent::Kind::Down, at);
        } else if (state->fingerDown && t.identifier == state->finger) {
            state->Queue(PointerEvent::Kind::Move, at);
            if (type != EMSCRIPTEN_EVENT_TOUCHMOVE) {
                state->fingerDown = false;
                state->Queue(PointerEvent::Kind::Up, at);
            }
        }
    }
    // Handled: the browser makes no mouse events from the touch, nor scrolls.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto* state = static_cast<Canvas*>(data);
    const glm::vec2 at = state->ToScreen(e->targetX, e->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0 || state->fingerDown || state->mouseDown) return EM_FALSE;
            state->mouseDown = true;
            state->Queue(PointerEvent::Kind::Down, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (state->mouseDown) state->Queue(PointerEvent::Kind::Move, at);
            return EM_FALSE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button != 0 || !state->mouseDown) return EM_FALSE;
            state->mouseDown = false;
            state->Queue(PointerEvent::Kind::Move, at);
            state->Queue(PointerEvent::Kind::Up, at);
            return EM_TRUE;
        default: return EM_FALSE;
    }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    static_cast<Canvas*>(data)->shown = !e->hidden;
    return EM_FALSE;
}

}  // namespace

struct Display::State {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<gl::SceneRenderer> renderer;
    RenderSettings settings;
    Canvas canvas;

    ~State() {
        if (context > 0) emscripten_webgl_make_context_current(context);
        renderer.reset();  // its GL objects go while the context lives
        emscripten_html5_remove_all_event_listeners();
        if (context > 0) emscripten_webgl_destroy_context(context);
    }
};

Display::Display(std::unique_ptr<State> state) : state_(std::move(state)) {}
Display::~Display() = default;

std::unique_ptr<Display> Display::Open(const DisplayOptions& options, std::string& error) {
    auto state = std::make_unique<State>();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The renderer draws into its own targets and copies the frame onto the canvas; a
    // multisampled canvas could not take that copy.
    attributes.antialias = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.alpha = EM_FALSE;
    state->context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (state->context <= 0) {
        error = "RENDER: this browser gives the page no WebGL2 context";
        return nullptr;
    }
    emscripten_webgl_make_context_current(state->context);
    state->canvas.Fit();
    Canvas* raw = &state->canvas;
    emscripten_set_touchstart_callback(kCanvas, raw, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, raw, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, raw, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, raw, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, raw, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, raw, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(kCanvas, raw, EM_TRUE, OnMouse);
    emscripten_set_visibilitychange_callback(raw, EM_TRUE, OnVisibility);
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) raw->shown = !visibility.hidden;
    state->renderer = std::make_unique<gl::SceneRenderer>();
    if (!state->renderer->Init(error)) return nullptr;
    return std::unique_ptr<Display>(new Display(std::move(state)));
}

bool Display::PollEvents(Pointer& pointer) {
    Canvas& canvas = state_->canvas;
    for (const PointerEvent& e : canvas.events) {
        switch (e.kind) {
            case PointerEvent::Kind::Down: pointer.QueueDown(e.position); break;
            case PointerEvent::Kind::Move: pointer.QueueMove(e.position); break;
            case PointerEvent::Kind::Up: pointer.QueueUp(); break;
        }
    }
    canvas.events.clear();
    canvas.Fit();
    return true;  // a page is never asked to close from inside
}

glm::ivec2 Display::Size() const { return state_->canvas.size; }
bool Display::IsShown() const { return state_->canvas.shown; }
// The browser wakes the page; nothing to wait on.
void Display::WaitForEvent(int) {}
bool Display::IsHeadless() const { return false; }
// Frames come from the browser's animation frames, at the screen's refresh.
bool Display::HasVsync() const { return true; }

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

// The browser shows the canvas when the frame's callback returns.
void Display::Present() { state_->renderer->BlitToWindow(Size()); }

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
