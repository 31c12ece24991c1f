/*
 * Runs the game without a window for a number of equally long frames. The options are parsed and
 * checked first; RunSim then opens the game on a data folder, starts the chosen scene and steps
 * the frame loop, giving input before each frame and sampling the report after it. Report, plot
 * and summary are all made from the report's JSON once the loop has ended. Problems during setup
 * print to stderr and return before the first frame, while problems inside the loop still let the
 * report be written.
 */
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/AssetsFolder.h"
#include "app/CaptureProgress.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/FileChecks.h"
#include "app/GameHost.h"
#include "app/RenderOptions.h"
#include "app/RenderSession.h"
#include "app/TemporaryFolder.h"
#include "core/PreferenceManager.h"
#include "core/SceneSystem.h"
#include "platform/data/Project.h"
#include "platform/log/QuotedText.h"
#include "tools/Autoplayer.h"
#include "tools/CasualPlayer.h"
#include "tools/InputScript.h"
#include "tools/RunPlot.h"
#include "tools/RunReport.h"
#include "tools/ScreenClick.h"

namespace herd {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSimHelp = R"(usage: herdline sim [options]

Runs the game headless at a fixed frame rate and optionally writes a JSON report.

  --frames N        run N frames (default: 3 seconds' worth)
  --seconds S       run S seconds of frames at the chosen rate
  --fps F           frames per second; each frame advances exactly 1/F s (default 60)
  --data-dir DIR    folder of settings.json and the other stored files
                    (default: a fresh temporary folder, removed at the end, so
                    a run never changes the player's save; see --help of play)
  --report FILE     write the run's JSON report there
  --plot FILE       draw the player crowd's size over the track as an SVG page
                    there, with the gates, enemies, neutral crowds, the finish
                    line, the multiplier and the result marked
  --scene PATH      start in this scene file instead of build index 0
  --level N         play level N (1 to the build's last) as on a save at level N,
                    skipping the logo and loading scenes: the run's stored level
                    is set to N, so its analytics name it, retry replays it and
                    next level goes to N + 1 (the run's own data folder unless
                    --data-dir names one)
  --input FILE      scripted pointer actions by frame (see docs/TOOLS.md)
  --start-game-at FRAME
                    click the start button (the screen element named StartButton)
                    at that frame; says so when there is none then, and raises
                    the game's start as the button would
  --autoplay        play through the screens by clicking: the start button, and
                    30 frames after a win the next-level button, after a loss the
                    retry button; during play it draws walls that turn the crowd
                    toward good gates and neutral crowds and away from bad gates,
                    obstacles and enemies
  --casual          play as --autoplay does, but as a casual player: a few strokes
                    a level, seen late, often short, sometimes the wrong way
  --seed N          the autoplayer's choices (default 1): a seed repeats a run exactly;
                    without --autoplay or --casual it has no effect, and says so
  --stop-on-result [FRAMES]
                    end the run FRAMES frames (default 60) after the level's
                    result is known (won or lost, the report's "result"), or
                    before the next scene begins if a press (next level, retry)
                    asks for it sooner, so the run ends in the level played; the
                    run lasts at most --frames / --seconds, or 600 seconds' worth
                    when neither is given, and says so when it ended first
%s%s  --help            this text

With neither --report, --plot nor frames to write, it ends with a one-line summary:
frames, game time and the player crowd's size at the end.

Before it runs, a --scene or --level scene that loads but fails validate's scene
checks gets one warning line per problem; the run goes on (see validate --help).

Exit code: 0 when the run completed, 1 when a scene failed to load, a scripted
action could not apply, or a frame could not be drawn or written, 2 for bad options.
)";

// Counted in frames, not time: one second at 60 frames a second, two seconds at 30.
constexpr long long kDefaultFramesAfterResult = 60;
// How long a run that waits for its result lasts when no length was given.
constexpr double kResultWaitSeconds = 600.0;

// The optional fields keep "not given" apart from any value, which the checks for options that
// exclude each other and the choice of defaults in RunSim depend on.
struct SimOptions : OpeningOptions {
    std::optional<long long> frames;
    std::optional<double> seconds;
    int fps = 60;
    std::optional<fs::path> dataDir;
    std::optional<fs::path> report;
    std::optional<fs::path> plot;
    StartPoint start;
    std::optional<long long> startGameAt;
    std::optional<fs::path> input;
    bool autoplay = false;
    bool casual = false;  // with autoplay: the casual player's flaws
    std::int32_t seed = 1;
    // The seed has a default, so only this flag can tell that one was named, for the warning in
    // RunSim.
    bool seedGiven = false;
    std::optional<long long> stopOnResult;  // frames to run after the result
    RenderOptions render;
};

// "--report", "-h"; not "-3", which is a (bad) value.
bool IsOptionName(const std::string& arg) {
    // A lone "-" counts as a value too. The cast matters because isdigit is undefined for negative
    // values, which a plain char can hold for bytes above 127.
    return arg.size() > 1 && arg[0] == '-' && !std::isdigit(static_cast<unsigned char>(arg[1]));
}

// Gives nullopt as soon as anything failed, so half-read options never reach a run.
std::optional<SimOptions> ParseSimOptions(CommandLine& cl) {
    SimOptions o;
    // Reading stops at the first failure, and the checks after the loop are guarded in the same
    // way, so one bad option does not set off further messages.
    while (!cl.Done() && !cl.Failed()) {
        std::string arg = cl.Take();
        if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--frames") o.frames = cl.Integer(arg, 0, 100'000'000);
        else if (arg == "--seconds") o.seconds = cl.Number(arg, 0.0, 1e6);
        else if (arg == "--fps") {
            if (auto fps = cl.Integer(arg, 1, 1000)) o.fps = static_cast<int>(*fps);
        } else if (arg == "--data-dir") {
            if (auto v = cl.Value(arg)) o.dataDir = *v;
        } else if (arg == "--report") {
            if (auto v = cl.Value(arg)) o.report = *v;
        } else if (arg == "--plot") {
            if (auto v = cl.Value(arg)) o.plot = *v;
        } else if (arg == "--scene") {
            if (auto v = cl.Value(arg)) o.start.sceneFile = *v;
        } else if (arg == "--level") {
            // The bounds only make the cast lossless. Whether the level exists depends on the
            // build, which is not open yet, so RunSim asks the host later.
            if (auto v = cl.Integer(arg, INT32_MIN, INT32_MAX)) o.start.level = static_cast<int>(*v);
        } else if (arg == "--input") {
            if (auto v = cl.Value(arg)) o.input = *v;
        } else if (arg == "--start-game-at") {
            o.startGameAt = cl.Integer(arg, 0, 100'000'000);
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--casual") {
            // Sets both flags, so a test of autoplay covers the casual player as well, and the
            // order of the two options does not matter.
            o.autoplay = o.casual = true;
        } else if (arg == "--seed") {
            if (auto v = cl.Integer(arg, 0, INT32_MAX)) o.seed = static_cast<std::int32_t>(*v);
            o.seedGiven = true;
        } else if (arg == "--stop-on-result") {
            // The count is optional: a following option (or nothing) keeps the default.
            o.stopOnResult = kDefaultFramesAfterResult;
            // Peek leaves the argument in place for the next round. "--stop-on-result --report
            // r.json" keeps the default of 60, "--stop-on-result 5" takes 5, and "-3" is read as a
            // count and refused by the lower bound of 0.
            if (!cl.Done() && !IsOptionName(cl.Peek())) o.stopOnResult = cl.Integer(arg, 0, 100'000'000);
        } else if (!ParseRenderOption(arg, cl, o.render) && !ParseSharedOption(arg, cl, o.shared))
            cl.Fail("unknown option '" + PrintableText(arg, 80) + "' (see --help)");
    }
    if (!cl.Failed()) CheckRenderOptions(cl, o.render);
    if (!cl.Failed() && o.frames && o.seconds) cl.Fail("give --frames or --seconds, not both");
    if (!cl.Failed() && !o.start.sceneFile.empty() && o.start.level) cl.Fail("give --scene or --level, not both");
    if (cl.Failed()) return std::nullopt;
    return o;
}

bool WriteReport(const fs::path& file, const nlohmann::json& report) {
    std::ofstream out(file, std::ios::trunc);
    // Log lines may quote bytes of outside input that are not UTF-8: written as U+FFFD
    // instead of failing the whole report.
    out << report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Buffered bytes may reach the file only on closing, so the stream is tested afterwards. A
    // failed open or write leaves the stream in a failed state too, so this one test covers all
    // three.
    out.close();
    if (!out) {
        std::fprintf(stderr, "herdline sim: cannot write the report to %s\n", file.string().c_str());
        return false;
    }
    return true;
}

bool WritePlot(const fs::path& file, const nlohmann::json& report) {
    std::ofstream out(file, std::ios::trunc);
    out << RunPlotSvg(report);
    // Closed before the test for the same reason as in WriteReport: the last bytes may fail only
    // here.
    out.close();
    if (!out) {
        std::fprintf(stderr, "herdline sim: cannot write the plot to %s\n", file.string().c_str());
        return false;
    }
    return true;
}

// Notes the draw figures; false (with the problem printed) when a frame was not written.
bool ReportRendering(const RenderSession& rendering, RunReport& report) {
    // Noted even when a write failed, so the report still shows what was drawn.
    if (rendering.DrewAnyFrame()) report.SetRenderStats(rendering.MaxStats());
    if (!rendering.CaptureError().empty()) {
        // The run stopped at the failed write: later screenshots missing follow from it.
        std::fprintf(stderr, "herdline sim: %s\n", rendering.CaptureError().c_str());
        return false;
    }
    bool ok = true;
    // Goes through the whole list before returning, so each missed screenshot gets its own line.
    for (const std::string& missed : rendering.Capture().Missed()) {
        std::fprintf(stderr, "herdline sim: --screenshot: %s\n", missed.c_str());
        ok = false;
    }
    return ok;
}

// Only decides which of its two notices PressStart prints; it has no say in whether the start is
// applied.
bool HasGameLevel(Scene& scene) {
    for (SceneSystem* system : scene.FindAll<SceneSystem>())
        if (system->sceneType == SceneTypes::Game) return true;
    return false;
}

// Clicks the start button. Without one on the screen the start is raised as the
// button would raise it (a sample's crowd may still take it), with one line saying so.
void PressStart(Runtime& runtime, ScreenClicker& clicker, long long frame) {
    // Whatever start is possible has been made by StartGame when it returns. False means that no
    // button was clicked, and the rest of this function only prints why.
    if (StartGame(runtime, clicker)) return;
    Scene& scene = runtime.CurrentScene();
    if (!HasGameLevel(scene))
        std::fprintf(stderr,
                     "herdline sim: --start-game-at %lld: scene '%s' has no game level (no SceneSystem of sceneType "
                     "Game); the start was not applied to a level\n",
                     frame, scene.Name().c_str());
    else
        std::fprintf(stderr,
                     "herdline sim: --start-game-at %lld: no active screen element named \"%s\" in scene '%s'; the "
                     "game's start was raised directly\n",
                     frame, kStartButtonName, scene.Name().c_str());
}

// The closing line of a run that wrote nothing: the player crowd's size comes from the
// report's crowd entries, valid only when sampled in the scene that is current at the end.
void PrintSummary(const nlohmann::json& report, double gameTime) {
    // On a const object the library's operator[] requires the key to exist, so the report must
    // hold "crowd", "scenes" and "frames" even when nothing was recorded.
    const nlohmann::json& crowd = report["crowd"];
    const nlohmann::json& scenes = report["scenes"];
    std::string size = "no player crowd";
    // Entries are appended as the run goes, so the last of each array is enough. With the last
    // crowd entry at frame 380 and the last scene at frame 400, the crowd belonged to an earlier
    // scene and is not reported.
    if (!crowd.empty() && (scenes.empty() || crowd.back()["frame"] >= scenes.back()["frame"]))
        size = "player crowd of " + std::to_string(crowd.back()["size"].get<int>());
    std::printf("herdline sim: %lld frames, %s s of game time, %s at the end\n", report["frames"].get<long long>(),
                ShortNumber(gameTime).c_str(), size.c_str());
}

// The scene the run starts in may load and still break as validate would say: one
// warning line per problem, and the run goes on.
void WarnOfSceneChecks(GameHost& host, const StartPoint& start) {
    fs::path file = start.sceneFile;
    const std::vector<BuildEntry>& build = host.GetProject().BuildList();
    // A level is turned into its scene file through the build list, where the levels follow the
    // first kFirstLevelBuildIndex entries. The index is checked before use, and a level that falls
    // outside the list leaves the path empty.
    if (start.level) {
        const int index = LevelSceneIndex(*start.level, static_cast<int>(build.size()) - kFirstLevelBuildIndex);
        if (index >= 0 && index < static_cast<int>(build.size())) file = build[static_cast<std::size_t>(index)].file;
    }
    // With neither a scene file nor a level there is nothing to check: a start from the beginning
    // of the build gets no warnings.
    if (file.empty()) return;
    for (const std::string& problem : SceneCheckWarnings(file, host.GetProject(), host.GetRuntime().Loader()))
        std::fprintf(stderr, "herdline sim: warning: %s\n", problem.c_str());
}

// Takes the options by reference because it fills in the data folder when none was named. Returns
// 2 for a level that cannot be played, 1 for other failures and 0 for a completed run.
int RunSim(SimOptions& options) {
    if (options.seedGiven && !options.autoplay)
        std::fprintf(stderr, "herdline sim: warning: --seed has no effect without --autoplay\n");
    std::string error;
    std::optional<fs::path> assets = FindAssetsDir(options.shared.assets, error);
    // Declared before the host, so it is destroyed after it: the temporary folder must outlast the
    // game that stores its files there.
    std::unique_ptr<TemporaryFolder> scratch;
    // The folder is made only when the assets were found and no --data-dir was given. If making it
    // fails, dataDir stays empty, the host is not opened, and the message below prints the error
    // of the step that failed.
    if (assets && !options.dataDir && (scratch = TemporaryFolder::Make("herdline-sim", error))) options.dataDir = scratch->Path();
    auto host = assets && options.dataDir ? GameHost::Open(*assets, *options.dataDir, error) : nullptr;
    if (!host) {
        std::fprintf(stderr, "herdline sim: %s\n", error.c_str());
        return 1;
    }
    if (options.start.level) {
        // Checked before the level is stored, so a refused level never gets into the settings of a
        // --data-dir folder.
        if (std::string problem = host->LevelProblem(*options.start.level); !problem.empty()) {
            std::fprintf(stderr, "herdline sim: %s\n", problem.c_str());
            return 2;
        }
        // Played as on a save at that level: its analytics name it, retry replays it, next level follows it.
        host->Settings().SetInt(PreferenceManager::kCurrentLevelKey, *options.start.level);
    }
    // Comes after the level is stored, so that anything reading the setting while the first scene
    // starts finds the new value.
    if (!host->Start(options.start, error)) {
        std::fprintf(stderr, "herdline sim: %s\n", error.c_str());
        return 1;
    }
    // Runs only once Start has succeeded; a scene that does not load has already ended the run
    // with its own error.
    WarnOfSceneChecks(*host, options.start);
    std::optional<InputScript> input;
    // The script is loaded only when --input was given, so an empty `input` past this point means
    // there is none, not that loading failed.
    if (options.input && !(input = InputScript::Load(*options.input, error))) {
        std::fprintf(stderr, "herdline sim: %s\n", error.c_str());
        return 1;
    }
    if (input && !input->OutOfOrder().empty()) std::fprintf(stderr, "herdline sim: warning: %s\n", input->OutOfOrder().c_str());
    // Set even when nothing is drawn, so --size also counts in runs without frames. Opening a
    // RenderSession sets it again from the display.
    host->GetRuntime().SetScreenSize(glm::vec2(options.render.screen));
    // Declared after the host, so it is destroyed first: its destructor still clears callbacks in
    // the host's runtime.
    std::unique_ptr<RenderSession> rendering;
    if (options.render.WritesFrames()) {
        rendering = RenderSession::Open(host->GetRuntime(), options.render, true, error);
        if (!rendering) {
            std::fprintf(stderr, "herdline sim: %s\n", error.c_str());
            return 1;
        }
    }
    // When the run waits for a result, the length is only an upper limit, so it is far longer than
    // the usual 3 seconds.
    const double defaultSeconds = options.stopOnResult ? kResultWaitSeconds : 3.0;
    // An explicit frame count wins. Otherwise adding 0.5 rounds to the nearest frame: 0.29 s at
    // 100 frames a second multiplies to just under 29, which plain truncation would turn into 28.
    long long frames = options.frames.value_or(
        static_cast<long long>(options.seconds.value_or(defaultSeconds) * options.fps + 0.5));
    // The step depends on the chosen rate alone and not on the clock, so a slow machine runs the
    // same frames as a fast one.
    const double dt = 1.0 / options.fps;
    int code = 0;
    {
        RunReport report(host->GetRuntime());
        std::unique_ptr<Autoplayer> autoplayer;
        // Asked before autoplay because --casual sets both flags; in the other order the casual
        // player would never be made.
        if (options.casual) autoplayer = std::make_unique<CasualPlayer>(host->GetRuntime(), options.seed);
        else if (options.autoplay) autoplayer = std::make_unique<Autoplayer>(host->GetRuntime(), options.seed);
        CaptureProgress progress(options.render, frames);
        ScreenClicker startClicker;
        bool startReached = false;
        // With --frames 0 the body never runs, but the report and the plot are still written if
        // asked for.
        for (long long i = 0; i < frames && !host->GetRuntime().Failed(); ++i) {
            startClicker.BeforeFrame(host->GetRuntime());
            // An empty optional equals no number, so without the option this never holds. Frames
            // count from 0: in a run of 100 frames the last chance is frame 99, and a start asked
            // for at 100 gets the notice after the loop.
            if (options.startGameAt == i) {
                PressStart(host->GetRuntime(), startClicker, i);
                startReached = true;
            }
            if (autoplayer) autoplayer->BeforeFrame();
            // Scripted actions are fed after the autoplayer's and before the frame runs, so they
            // apply to this same frame. A failure leaves the loop but not the function, so the
            // report up to here is still written.
            if (input && !input->Feed(host->GetRuntime(), i, error)) {
                std::fprintf(stderr, "herdline sim: %s\n", error.c_str());
                code = 1;
                break;
            }
            host->GetRuntime().Frame(dt);
            // Samples the frame just run, so it has to come before the checks below, which ask the
            // report whether the result is known.
            report.AfterFrame();
            if (rendering) progress.Show(rendering->Capture().FramesCaptured());
            // A failed write ends the run here; ReportRendering prints the problem and sets the
            // exit code.
            if (rendering && !rendering->CaptureError().empty()) break;
            // The report ends in the level that was played: a press of next level or retry
            // after the result asks for the next scene, which never begins in this run.
            if (options.stopOnResult && (report.ResultKnownFor(*options.stopOnResult) ||
                                         (report.ResultFrame() && host->GetRuntime().SceneLoadPending())))
                break;
        }
        progress.End();
        // Skipped when a scripted action failed, because the run then ended early for a reason
        // already printed.
        if (code == 0 && options.startGameAt && !startReached)
            std::fprintf(stderr, "herdline sim: --start-game-at %lld: the run ended after %lld frames; the start was "
                                 "not applied\n",
                         *options.startGameAt, host->GetRuntime().GetTime().FrameCount());
        // A run whose runtime failed gets no such notice, as the failure explains the missing
        // result. The notice does not change the exit code.
        if (code == 0 && options.stopOnResult && !report.ResultFrame() && !host->GetRuntime().Failed())
            std::fprintf(stderr, "herdline sim: --stop-on-result: no result after %lld frames; the run ended there\n",
                         host->GetRuntime().GetTime().FrameCount());
        // Asks with the number of frames that really ran, since a run may end before its planned
        // length. Leftover actions bring a warning only.
        if (const std::string unplayed = input && code == 0 ? input->Unplayed(host->GetRuntime().GetTime().FrameCount())
                                                             : std::string();
            !unplayed.empty())
            std::fprintf(stderr, "herdline sim: warning: %s\n", unplayed.c_str());
        if (host->GetRuntime().Failed()) code = 1;  // the problems are in the log already
        // Must come before the report is turned into JSON, because it adds the draw figures.
        if (rendering && !ReportRendering(*rendering, report)) code = 1;
        // Written after a failed run too, so the failure can be studied. A code set earlier is
        // kept, and a failed write turns only a 0 into 1.
        if (options.report && !WriteReport(*options.report, report.ToJson(options.fps))) code = code ? code : 1;
        if (options.plot && !WritePlot(*options.plot, report.ToJson(options.fps))) code = code ? code : 1;
        // Only a successful run that left no file of its own gets the closing line, so other runs
        // print no summary.
        if (code == 0 && !options.report && !options.plot && !options.render.WritesFrames())
            PrintSummary(report.ToJson(options.fps), host->GetRuntime().GetTime().ScaledTime());
    }
    return code;
}

}  // namespace

// kSimHelp has two %s slots, for the render lines and then the shared ones, so an edit of that
// text must keep both in this order.
std::string SimHelp() { return HelpText(kSimHelp, kSimRenderHelp, kSharedHelp); }

std::optional<ParsedArguments> ParseSimArguments(CommandLine& cl) {
    return BindOptions(ParseSimOptions(cl), RunSim);
}

}  // namespace herd
