#include "app/PlayLoops.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "app/CommandLine.h"
#include "app/GameHost.h"
#include "app/RenderSession.h"
#include "core/ConstantContainer.h"
#include "core/EventManager.h"
#include "core/PreferenceManager.h"
#include "platform/log/RunJournal.h"
#include "tools/Autoplayer.h"

namespace herd {

namespace {

// While paused the loop wakes at least this often (a window event wakes it sooner).
constexpr int kPausedWaitMs = 500;
constexpr double kFrameTime = 1.0 / 60.0;

// Prints scene changes and event raises as they happen, and counts the raises.
class PlayLog {
public:
    explicit PlayLog(Runtime& runtime)
        : runtime_(runtime), subscription_(RunJournal::Subscribe([this](const JournalEntry& e) { Take(e); })) {}
    PlayLog(const PlayLog&) = delete;
    PlayLog& operator=(const PlayLog&) = delete;

    double Now() const { return runtime_.GetTime().ScaledTime(); }
    int Events() const { return events_; }
    int Results() const { return results_; }

    // Call after each frame: a level's result is printed once the frame that brought
    // it has run, since the win screen saves the coins while the win is handled.
    void AfterFrame() {
        if (!pending_) return;
        const int coins = SavedCoins();
        std::printf("  %6.2f s  level %d %s: %d coins earned, %d in all\n", Now(), pending_->level,
                    pending_->won ? "won" : "lost", coins - pending_->coinsBefore, coins);
        pending_.reset();
        ++results_;
    }

private:
    struct PendingResult {
        int level;
        bool won;
        int coinsBefore;
    };

    int SavedCoins() const { return runtime_.Settings().GetInt(ConstantContainer::StoredSettingNames::COIN, 0); }

    void Take(const JournalEntry& entry) {
        if (entry.kind == "scene" && entry.scene == &runtime_.CurrentScene()) {
            const int buildIndex = entry.data.at("buildIndex");
            const std::string name = entry.data.at("name");
            std::printf("  %6.2f s  scene %d '%s'\n", Now(), buildIndex, name.c_str());
        } else if (entry.kind == "event") {
            const std::string name = entry.data.at("name");
            ++events_;
            std::printf("  %6.2f s  event %s\n", Now(), name.c_str());
            if (name == "OnWin" || name == "OnLose")
                pending_ = PendingResult{runtime_.Settings().GetInt(PreferenceManager::kCurrentLevelKey, 1),
                                         name == "OnWin", SavedCoins()};
        }
    }

    Runtime& runtime_;
    int events_ = 0;
    int results_ = 0;
    std::optional<PendingResult> pending_;
    JournalSubscription subscription_;  // last: ends first
};

int Finish(Runtime& runtime, const RenderSession* rendering) {
    if (runtime.Failed()) return 1;  // the problems are in the log already
    if (!rendering) return 0;
    int code = 0;
    if (!rendering->CaptureError().empty()) {
        // The run stopped at the failed write: the screenshot it was writing is not "missed" too.
        std::fprintf(stderr, "herdline play: %s\n", rendering->CaptureError().c_str());
        return 1;
    }
    for (const std::string& missed : rendering->Capture().Missed()) {
        std::fprintf(stderr, "herdline play: --screenshot: %s\n", missed.c_str());
        code = 1;
    }
    return code;
}

}  // namespace

int RunWindowedPlay(GameHost& host, RenderSession& window, std::optional<std::int32_t> autoplaySeed) {
    Runtime& runtime = host.GetRuntime();
    PlayLog log(runtime);
    std::optional<Autoplayer> autoplayer;
    if (autoplaySeed) autoplayer.emplace(runtime, *autoplaySeed);
    std::optional<long long> stopAfter = window.Capture().StopAfterFrames();
    using Clock = std::chrono::steady_clock;
    // Without vsync the loop would spin as fast as it can; hold it near the display rate.
    const bool pace = !window.GetDisplay().HasVsync();
    const auto frameTime = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameTime));
    Clock::time_point last = Clock::now();
    while (!window.Closed() && !runtime.Failed() && window.CaptureError().empty()) {
        if (stopAfter && runtime.GetTime().FrameCount() >= *stopAfter) break;
        if (window.Paused()) {
            // Hidden and standing still: no frames, just wait for the window to come back.
            window.WaitWhilePaused(kPausedWaitMs);
            last = Clock::now();
            continue;
        }
        if (pace) std::this_thread::sleep_until(last + frameTime);
        Clock::time_point now = Clock::now();
        if (autoplayer) autoplayer->BeforeFrame();
        runtime.Frame(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    if (runtime.Failed()) return Finish(runtime, &window);  // the log said why
    std::printf("herdline play: %lld frames, %s s of game time, %d events\n", runtime.GetTime().FrameCount(),
                ShortNumber(log.Now()).c_str(), log.Events());
    return Finish(runtime, &window);
}

int RunHeadlessPlay(GameHost& host, const RenderOptions& render, std::optional<double> seconds, std::int32_t seed) {
    Runtime& runtime = host.GetRuntime();
    std::unique_ptr<RenderSession> rendering;
    std::string error;
    if (render.WritesFrames()) {
        rendering = RenderSession::Open(runtime, render, true, error);
        if (!rendering) {
            std::fprintf(stderr, "herdline play: %s\n", error.c_str());
            return 1;
        }
    } else {
        runtime.SetScreenSize(glm::vec2(render.screen));
    }
    PlayLog log(runtime);
    Autoplayer autoplayer(runtime, seed);  // nobody is there to press the buttons
    const double dt = kFrameTime;
    // Without a length it plays the campaign's levels to their results, within a bound
    // so that a level that never ends cannot hang it.
    const bool toResults = !seconds && !render.stopAfterFrames;
    const double length = seconds.value_or(kHeadlessCampaignLimitSeconds);
    long long frames = render.stopAfterFrames.value_or(static_cast<long long>(length * 60 + 0.5));
    // After the last result it plays on until the autoplayer's next-level or retry click
    // has landed, so the next run goes on from there.
    std::optional<long long> stopAt;
    for (long long i = 0; i < frames && !runtime.Failed(); ++i) {
        if (stopAt && i >= *stopAt) break;
        autoplayer.BeforeFrame();
        runtime.Frame(dt);
        log.AfterFrame();
        if (rendering && !rendering->CaptureError().empty()) break;
        if (toResults && !stopAt && log.Results() >= kHeadlessCampaignLevels)
            stopAt = i + Autoplayer::kFramesAfterResult + 3;
    }
    // A scene that failed to load has said why in the log; counting results would bury it.
    if (runtime.Failed()) return Finish(runtime, rendering.get());
    if (toResults && log.Results() < kHeadlessCampaignLevels)
        std::printf("herdline play: %d of %d level results within %s s of game time\n", log.Results(),
                    kHeadlessCampaignLevels, ShortNumber(length).c_str());
    std::printf("herdline play: ran headless for %lld frames (%s s of game time): %d events, played by the autoplayer\n",
                runtime.GetTime().FrameCount(), ShortNumber(log.Now()).c_str(), log.Events());
    return Finish(runtime, rendering.get());
}

}  // namespace herd
