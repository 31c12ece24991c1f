/*
 * Joins a Display to the runtime's frame loop through two callbacks: one takes the window's events
 * and size, the other draws the scene and writes the wanted frames. Both callbacks hold this
 * session's address, so the session must be destroyed while the runtime still exists.
 */
#include "app/RenderSession.h"

#include <algorithm>

#include "platform/runtime/Runtime.h"

namespace herd {

std::unique_ptr<RenderSession> RenderSession::Open(Runtime& runtime, const RenderOptions& options, bool headless,
                                                   std::string& error) {
    DisplayOptions displayOptions;
    displayOptions.size = options.screen;
    displayOptions.headless = headless;
    // Only a window waits for the screen's refresh; a headless run is not held to it.
    displayOptions.vsync = !headless;
    std::unique_ptr<Display> display = Display::Open(displayOptions, error);
    if (!display) return nullptr;
    display->SetRenderSettings(ApplyRenderOptions(runtime.GetProject().Render(), options));
    std::unique_ptr<RenderSession> session(new RenderSession(runtime, std::move(display), options));
    // The constructor has already hooked the session into the runtime; leaving here destroys it,
    // which clears the callbacks again.
    if (!session->capture_.Prepare(error)) return nullptr;
    return session;
}

RenderSession::RenderSession(Runtime& runtime, std::unique_ptr<Display> display, const RenderOptions& options)
    : runtime_(runtime), display_(std::move(display)), capture_(options) {
    runtime_.SetScreenSize(glm::vec2(display_->Size()));
    runtime_.SetInputSampler([this] { SampleInput(); });
    runtime_.SetRenderer([this](Scene& scene) { Render(scene); });
}

RenderSession::~RenderSession() {
    runtime_.SetInputSampler(nullptr);
    runtime_.SetRenderer(nullptr);
}

void RenderSession::SampleInput() {
    if (!display_->PollEvents(runtime_.GetPointer())) closed_ = true;
    PassOnVisibility();
    runtime_.SetScreenSize(glm::vec2(display_->Size()));
}

// shown_ holds the state last told, so only changes are passed on. It starts true, so a window
// visible from the start sends nothing.
void RenderSession::PassOnVisibility() {
    // A headless surface is never on screen: it has no visibility to tell.
    if (display_->IsHeadless() || display_->IsShown() == shown_) return;
    shown_ = display_->IsShown();
    runtime_.Social().SetGameShown(shown_);
}

bool RenderSession::Paused() const { return !shown_ && runtime_.GetTime().TimeScale() == 0.0f; }

void RenderSession::WaitWhilePaused(int timeoutMs) {
    display_->WaitForEvent(timeoutMs);
    if (!display_->PollEvents(runtime_.GetPointer())) closed_ = true;
    PassOnVisibility();
}

void RenderSession::Render(Scene& scene) {
    long long frame = runtime_.GetTime().FrameCount();
    // Headless, a frame nobody writes is never seen: skip the work.
    if (display_->IsHeadless() && !capture_.Wants(frame)) return;
    RenderStats stats = display_->Draw(scene);
    // The two maxima are taken separately: frames with 100 calls and 5000 triangles, then 80 and
    // 9000, give 100 and 9000.
    max_.drawCalls = std::max(max_.drawCalls, stats.drawCalls);
    max_.triangles = std::max(max_.triangles, stats.triangles);
    ++frames_;
    // The first error is kept, and nothing more is written after it.
    if (captureError_.empty()) capture_.Write(frame, *display_, captureError_);
    if (!display_->IsHeadless()) display_->Present();
}

}  // namespace herd
