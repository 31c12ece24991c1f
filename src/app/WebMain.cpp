// The browser build's entry, in place of main.cpp's command table: the game on the page's
// canvas from the preloaded /assets, with its data folder kept in the browser's IndexedDB.
// Frames come from the browser's animation frames; nothing here ever blocks the page.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "app/GameHost.h"
#include "app/PageOptions.h"
#include "app/PageStatus.h"
#include "app/RenderOptions.h"
#include "app/RenderSession.h"
#include "core/PreferenceManager.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Vibration.h"
#include "tools/Autoplayer.h"
#include "tools/FrameTimes.h"
#include "tools/ScreenClick.h"

namespace {

constexpr const char* kAssetsDir = "/assets";
constexpr const char* kDataDir = "/data";
// A designer's run plays on this folder in memory, never on the saved progress.
constexpr const char* kRunDataDir = "/run-data";

struct Page {
    herd::PageOptions options;
    std::unique_ptr<herd::GameHost> host;
    std::unique_ptr<herd::RenderSession> session;
    std::unique_ptr<herd::PageStatus> status;
    // With ?autoplay=SEED in the address the autoplayer plays, as `herdline play --autoplay`.
    std::optional<herd::Autoplayer> autoplayer;
    herd::ScreenClicker startClicker;
    herd::FrameTimes measured;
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

// The address's query, "?level=1&fps=60" ("" without one).
std::string PageQuery() {
    const int size = EM_ASM_INT({ return lengthBytesUTF8(location.search) + 1; });
    std::string query(static_cast<std::size_t>(size), '\0');
    EM_ASM({ stringToUTF8(location.search, $0, $1); }, query.data(), size);
    query.resize(static_cast<std::size_t>(size - 1));
    return query;
}

void Frame() {
    herd::Runtime& runtime = page->host->GetRuntime();
    const herd::PageOptions& options = page->options;
    const long long frame = runtime.GetTime().FrameCount();
    // A run of a set length holds its last frame on the canvas.
    if (options.frames && frame >= *options.frames) return;
    const double now = NowSeconds();
    const double delta = options.fps ? 1.0 / *options.fps : now - page->lastSeconds;
    page->lastSeconds = now;
    if (page->session->Paused()) {
        // Hidden and standing still: only listen for the page coming back.
        page->session->WaitWhilePaused(0);
        return;
    }
    page->startClicker.BeforeFrame(runtime);
    if (options.startGameAt == frame) herd::StartGame(runtime, page->startClicker);
    if (page->autoplayer) page->autoplayer->BeforeFrame();
    runtime.Frame(delta);
    if (options.measureFrom && frame >= *options.measureFrom) {
        page->session->GetDisplay().Finish();
        page->measured.Add((NowSeconds() - now) * 1000.0);
    }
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

// The page's status object as JSON (see PageStatus), with "measured" (FrameTimes) when the
// address asked for frame times; "{}" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* herdline_status() {
    if (!page || !page->status) return "{}";
    nlohmann::json status = page->status->ToJson();
    if (page->options.measureFrom) status["measured"] = page->measured.ToJson();
    page->statusText = status.dump();
    return page->statusText.c_str();
}

// A run of a set length goes on to `frames` frames in all (a test's next picture).
EMSCRIPTEN_KEEPALIVE void herdline_run_to(int frames) {
    if (page) page->options.frames = frames;
}

// Called once the data folder holds what IndexedDB kept (`loaded` is 0 when it could not
// be read: the game then plays from memory and never writes over what is kept).
EMSCRIPTEN_KEEPALIVE void herdline_start(int loaded) {
    page = new Page();
    std::string error;
    std::optional<herd::PageOptions> options = herd::ParsePageQuery(PageQuery(), kAssetsDir, error);
    if (!options) {
        ShowProblem(error);
        return;
    }
    page->options = *options;
    const bool designerRun = options->IsDesignerRun();
    std::error_code made;
    if (designerRun) std::filesystem::create_directories(kRunDataDir, made);
    page->host = herd::GameHost::Open(kAssetsDir, std::string(designerRun ? kRunDataDir : kDataDir), error);
    if (!page->host) {
        ShowProblem(error);
        return;
    }
    if (designerRun) {
        if (options->start.level) {
            if (std::string problem = page->host->LevelProblem(*options->start.level); !problem.empty()) {
                ShowProblem("the page's address: " + problem);
                return;
            }
            // As `herdline sim --level N`: played as on a save at that level.
            page->host->Settings().SetInt(herd::PreferenceManager::kCurrentLevelKey, *options->start.level);
        }
    } else if (loaded) {
        page->host->Settings().OnWritten([] { EM_ASM({ Module.herdlineSave(); }); });
    } else {
        ShowProblem("STORAGE: the browser's saved data could not be read; this session's progress will not be kept");
    }
    if (!page->host->Start(options->start, error)) {
        ShowProblem(error);
        return;
    }
    herd::RenderOptions renderOptions;
    page->session = herd::RenderSession::Open(page->host->GetRuntime(), renderOptions, false, error);
    if (!page->session) {
        ShowProblem(error);
        return;
    }
    page->host->OpenSound();
    page->status = std::make_unique<herd::PageStatus>(page->host->GetRuntime());
    if (options->autoplaySeed) page->autoplayer.emplace(page->host->GetRuntime(), *options->autoplaySeed);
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
