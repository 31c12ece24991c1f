/*
 * Handles the play command from its arguments to its exit code. ParsePlayOptions fills a
 * PlayOptions, and RunPlay opens the game host, sets the start point and hands over to the
 * windowed or the headless loop. A window that cannot be opened is not a failure: the same host
 * goes on headless.
 */
#include <cstdio>

#include "app/AssetsFolder.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/GameHost.h"
#include "app/PlayLoops.h"
#include "app/RenderOptions.h"
#include "app/RenderSession.h"
#include "platform/log/QuotedText.h"

namespace herd {

namespace {

// The defaults and limits quoted here are typed by hand, so a change to PlayOptions or to the
// headless campaign's constants has to be repeated in this text.
constexpr const char* kPlayHelp = R"(usage: herdline play [options]

Plays the game from the logo scene in a window, at real time, with the mouse or
a touch screen. With no display (or with --headless) it says so in one line and
runs the same game headless in frames of 1/60 s, played by the autoplayer (it
clicks the start, next-level and retry buttons and draws walls) through three
levels, and prints what happened: each level's result and coins.

  --level N         start in the level scene of level N, 1 to the build's last
                    (logo and loading skipped; the saved progress is kept)
  --scene PATH      start in this scene file
  --seconds S       headless only: run this much game time instead of three
                    levels (which stop at 600 s of game time)
  --headless        run headless even when a display is there
  --autoplay        in the window too, the autoplayer plays (a demo: its pointer
                    draws over frames as a finger would)
  --seed N          the autoplayer's choices (default 1); in the window only with
                    --autoplay (else it says it has no effect)
  --data-dir DIR    folder of the stored settings (default: $XDG_DATA_HOME/herdline,
                    else ~/.local/share/herdline)
%s%s  --help            this text

Exit code: 0 when the game ran, 1 when a scene failed to load or a frame could
not be written, 2 for bad options.
)";

// help and shared come from OpeningOptions. seedGiven tells a typed "--seed 1" from the default,
// which RunPlay needs for its warning.
struct PlayOptions : OpeningOptions {
    StartPoint start;
    std::optional<double> seconds;
    bool headless = false;
    bool autoplay = false;
    std::int32_t seed = 1;
    bool seedGiven = false;
    std::optional<std::filesystem::path> dataDir;
    RenderOptions render;
};

// Reading stops at the first failure, and the checks on combinations run only when nothing has
// failed before them. A last screenshot at frame 120 sets stopAfterFrames to 121, since frames
// count from 0; this replaces a value set earlier.
std::optional<PlayOptions> ParsePlayOptions(CommandLine& cl) {
    PlayOptions o;
    o.render.screen = {540, 960};
    while (!cl.Done() && !cl.Failed()) {
        std::string arg = cl.Take();
        if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--level") {
            // Any int is accepted here, because the number of levels is known only once the
            // project is loaded; RunPlay then asks LevelProblem.
            if (auto v = cl.Integer(arg, INT32_MIN, INT32_MAX)) o.start.level = static_cast<int>(*v);
        } else if (arg == "--scene") {
            if (auto v = cl.Value(arg)) o.start.sceneFile = *v;
        } else if (arg == "--seconds") {
            if (auto v = cl.Number(arg, 0.0, 1e6)) o.seconds = *v;
        } else if (arg == "--headless") o.headless = true;
        else if (arg == "--autoplay") o.autoplay = true;
        else if (arg == "--seed") {
            if (auto v = cl.Integer(arg, 0, INT32_MAX)) o.seed = static_cast<std::int32_t>(*v);
            o.seedGiven = true;
        } else if (arg == "--data-dir") {
            if (auto v = cl.Value(arg)) o.dataDir = *v;
        } else if (!ParseRenderOption(arg, cl, o.render) && !ParseSharedOption(arg, cl, o.shared))
            cl.Fail("unknown option '" + PrintableText(arg, 80) + "' (see --help)");
    }
    if (!cl.Failed()) CheckRenderOptions(cl, o.render);
    if (!cl.Failed() && !o.start.sceneFile.empty() && o.start.level) cl.Fail("give --scene or --level, not both");
    if (cl.Failed()) return std::nullopt;
    // A play that writes screenshots ends once the last one is written.
    if (auto last = LastScreenshotFrame(o.render)) o.render.stopAfterFrames = *last + 1;
    return o;
}

int RunPlay(PlayOptions& options) {
    std::string error;
    // One error string serves both steps: when no assets are found the host stays null, and the
    // check before the loops prints the line and returns 1.
    std::optional<std::filesystem::path> assets = FindAssetsDir(options.shared.assets, error);
    auto host =
        assets ? GameHost::Open(*assets, options.dataDir.value_or(DefaultDataDir()), error, WhenFolderInUse::Refuse)
               : nullptr;
    // Comes before Start, which does not check the range itself, and returns 2 because a wrong
    // level is a bad option.
    if (host && options.start.level) {
        if (std::string problem = host->LevelProblem(*options.start.level); !problem.empty()) {
            std::fprintf(stderr, "herdline play: %s\n", problem.c_str());
            return 2;
        }
    }
    if (!host || !host->Start(options.start, error)) {
        std::fprintf(stderr, "herdline play: %s\n", error.c_str());
        return 1;
    }
    if (!options.headless) {
        // On failure error takes the reason there is no window, and the messages below print it.
        // The session is local to this branch, so it is gone before the host whose runtime it was
        // opened on.
        if (auto window = RenderSession::Open(host->GetRuntime(), options.render, false, error)) {
            if (options.seedGiven && !options.autoplay)
                std::fprintf(stderr, "herdline play: warning: --seed has no effect in the window without --autoplay\n");
            host->OpenSound();
            // An empty seed means no autoplayer. The headless run below has no such case: it
            // passes the seed on, 1 if none was typed.
            return RunWindowedPlay(*host, *window, options.autoplay ? std::optional<std::int32_t>(options.seed) : std::nullopt);
        }
        if (options.seconds)
            std::printf("herdline play: %s; running headless for %s s of game time instead\n", error.c_str(),
                        ShortNumber(*options.seconds).c_str());
        else
            std::printf("herdline play: %s; the autoplayer plays %d levels headless instead\n", error.c_str(),
                        kHeadlessCampaignLevels);
    }
    return RunHeadlessPlay(*host, options.render, options.seconds, options.seed);
}

}  // namespace

// The order of the two blocks must match the two %s places in kPlayHelp: render options first,
// shared ones after.
std::string PlayHelp() { return HelpText(kPlayHelp, kPlayRenderHelp, kSharedHelp); }

std::optional<ParsedArguments> ParsePlayArguments(CommandLine& cl) {
    return BindOptions(ParsePlayOptions(cl), RunPlay);
}

}  // namespace herd
