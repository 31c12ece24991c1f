// The browser build's entry, in place of main.cpp's command table: the game on the page's
// canvas from the preloaded /assets, with its data folder kept in the browser's IndexedDB.
// Frames come from the browser's animation frames; nothing here ever blocks the page.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "app/GameHost.h"
#include "app/PageStatus.h"
#include "app/RenderOptions.h"
#include "app/RenderSession.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Vibration.h"
#include "tools/Autoplayer.h"

namespace {

constexpr const char* kAssetsDir = "/assets";
constexpr const char* kDataDir = "/data";

struct Page {
    std::unique_ptr<herd::GameHost> host;
    std::unique_ptr<herd::RenderSession> session;
    std::unique_ptr<herd::PageStatus> status;
    // With ?autoplay=SEED in the address the autoplayer plays, as `herdline play --autoplay`.
    std::optional<herd::Autoplayer> autoplayer;
    double lastSeconds = 0.0;
    std::string statusText;
};

Page* page = nullptr;

// One line on the page (over the canvas) and in the console.
void ShowProblem(const std::string& line) {
    std::fprintf(stderr, "herdline: %s\n", line.c_str());
    EM_ASM({ var s = document.getElementById("status"); if (s) s.textContent = UTF8ToString($0); }, line.c_str());
}

double NowSeconds() { return emscripten_get_now() / 1000.0; }

void Frame() {
    herd::Runtime& runtime = page->host->GetRuntime();
    const double now = NowSeconds();
    const double delta = now - page->lastSeconds;
    page->lastSeconds = now;
    if (page->session->Paused()) {
        // Hidden and standing still: only listen for the page coming back.
        page->session->WaitWhilePaused(0);
        return;
    }
    if (page->autoplayer) page->autoplayer->BeforeFrame();
    runtime.Frame(delta);
    if (runtime.Failed()) {
        emscripten_cancel_main_loop();
        ShowProblem("the game stopped: " + runtime.Failure());
    }
}

// A hidden page gets no animation frames, so the game hears of it here, at once, as a
// desktop window's game hears of being hidden.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (page && page->host) page->host->GetRuntime().Social().SetGameShown(!e->hidden);
    if (page && !e->hidden) page->lastSeconds = NowSeconds();
    return EM_FALSE;
}

}  // namespace

extern "C" {

// The page's status object as JSON (see PageStatus); "{}" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* herdline_status() {
    if (!page || !page->status) return "{}";
    page->statusText = page->status->ToJson().dump();
    return page->statusText.c_str();
}

// Called once the data folder holds what IndexedDB kept (`loaded` is 0 when it could not
// be read: the game then plays from memory and never writes over what is kept).
EMSCRIPTEN_KEEPALIVE void herdline_start(int loaded) {
    page = new Page();
    std::string error;
    page->host = herd::GameHost::Open(kAssetsDir, std::string(kDataDir), error);
    if (!page->host) {
        ShowProblem(error);
        return;
    }
    if (loaded) {
        page->host->Settings().OnWritten([] { EM_ASM({ Module.herdlineSave(); }); });
    } else {
        ShowProblem("STORAGE: the browser's saved data could not be read; this session's progress will not be kept");
    }
    if (!page->host->Start(herd::StartPoint{}, error)) {
        ShowProblem(error);
        return;
    }
    herd::RenderOptions options;
    page->session = herd::RenderSession::Open(page->host->GetRuntime(), options, false, error);
    if (!page->session) {
        ShowProblem(error);
        return;
    }
    page->host->OpenSound();
    page->status = std::make_unique<herd::PageStatus>(page->host->GetRuntime());
    const int seed = EM_ASM_INT({
        var m = /[?&]autoplay=([0-9]{1,9})(&|$)/.exec(location.search);
        return m ? Number(m[1]) : -1;
    });
    if (seed >= 0) page->autoplayer.emplace(page->host->GetRuntime(), seed);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
    page->lastSeconds = NowSeconds();
    EM_ASM({ var s = document.getElementById("status"); if (s) s.textContent = ""; });
    emscripten_set_main_loop(Frame, 0, 0);
}

}  // extern "C"

int main() {
    // The haptics' requests become the phone's vibration where the browser offers one.
    herd::SetVibrationHandler([](int milliseconds) { emscripten_vibrate(milliseconds); });
    // IndexedDB answers later: the game starts from its callback. Saves are copied back one
    // at a time; a save asked for meanwhile goes once the one under way has ended.
    EM_ASM({
        FS.mkdir(UTF8ToString($0));
        FS.mount(IDBFS, {}, UTF8ToString($0));
        var saving = false;
        var again = false;
        Module.herdlineSaves = 0;
        Module.herdlineSaving = function() { return saving || again; };
        Module.herdlineSave = function() {
            if (saving) { again = true; return; }
            saving = true;
            FS.syncfs(false, function(error) {
                saving = false;
                if (error) err("herdline: STORAGE: could not keep the saved data: " + error);
                else Module.herdlineSaves++;
                if (again) { again = false; Module.herdlineSave(); }
            });
        };
        FS.syncfs(true, function(error) {
            if (error) err("herdline: STORAGE: " + error);
            _herdline_start(error ? 0 : 1);
        });
    }, kDataDir);
    return 0;
}
