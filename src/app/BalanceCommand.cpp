/*
 * Measures levels and scene files by starting this executable's own sim once per run, several
 * processes at a time, and condensing their reports into tables. ParseBalanceArguments hands the
 * parsed options to RunBalance, which finds the assets, checks the scene files and lists all runs
 * before any starts. RunAll then fills in each Run's exit code and report, and RunBalance groups
 * the runs by level or scene file. The runs' folders lie in one temporary folder that goes when
 * RunBalance returns, so reports and failure causes must be read before that.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AssetsFolder.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/GameHost.h"
#include "app/TemporaryFolder.h"
#include "core/SceneSystem.h"
#include "platform/log/QuotedText.h"
#include "platform/data/JsonFile.h"
#include "platform/data/Project.h"
#include "platform/scene/Scene.h"
#include "tools/BalanceStatistics.h"

namespace herd {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The %s line is the place for the shared options' text, which BalanceHelp supplies.
constexpr const char* kBalanceHelp = R"(usage: herdline balance [options]

Plays each level many times headless, in parallel processes of this executable,
and prints per level the win rate, mean coins, mean crowd at the finish line and
mean duration, then the mean persons lost per run to gates, obstacles, enemies
and the end-of-level run: of autoplayed runs (sim --autoplay, seeds 1..N), of a
casual player's runs (sim --casual, seeds 1..N: a few late, short, sometimes
wrong strokes) and of runs that only press start and never draw.

  --levels A-B      the levels to play (default: every level of the build)
  --scene FILE...   also or instead play these scene files, levels not in the
                    build (without --levels only these); a file that does not
                    load is one line and nothing runs (exit code 2)
  --runs N          runs per level and way of playing (default 10)
  --jobs J          runs at once (default: the machine's cores)
  --report FILE     write the table as JSON there
%s  --help            this text

The crowd at the finish counts 0 for a run that never reached it; a run with no
result counts its whole length (600 s) as its duration. Persons lost are those
the sim report's changes list, per cause, in the level played. Exit code: 0 when
every run completed, 1 when a run failed (named on its own line), 2 for bad
options or a scene file that does not load.
)";

// The help text states this number as well, so the two must change together.
constexpr int kDefaultRuns = 10;

struct BalanceOptions : OpeningOptions {
    // Set together by --levels or both left empty; RunBalance takes an empty firstLevel to mean
    // that no range was asked for.
    std::optional<int> firstLevel, lastLevel;
    int runs = kDefaultRuns;
    int jobs = 0;  // 0: the machine's cores
    std::optional<fs::path> report;
    std::vector<fs::path> scenes;
};

// Reads "3" as 3 to 3 and "1-12" as 1 to 12. The outputs are written only on success.
bool ParseLevels(const std::string& text, int& first, int& last) {
    // The search skips the first character so that a leading minus stays a sign: "-3" is read as
    // the number -3 and refused by the range test below.
    const std::size_t dash = text.find('-', 1);
    const std::string a = text.substr(0, dash);
    const std::string b = dash == std::string::npos ? a : text.substr(dash + 1);
    char* end = nullptr;
    const long x = std::strtol(a.c_str(), &end, 10);
    // strtol leaves nothing unread in an empty string, so *end alone would accept it as 0; "3-" is
    // refused the same way through `b`.
    if (a.empty() || *end) return false;
    const long y = std::strtol(b.c_str(), &end, 10);
    if (b.empty() || *end) return false;
    // The upper limit also catches numbers too long for a long, which strtol clamps to the largest
    // one, and keeps both casts to int exact.
    if (x < 1 || y < x || y > 100000) return false;
    first = static_cast<int>(x);
    last = static_cast<int>(y);
    return true;
}

std::optional<BalanceOptions> ParseBalanceOptions(CommandLine& cl) {
    BalanceOptions o;
    while (!cl.Done() && !cl.Failed()) {
        std::string arg = cl.Take();
        if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--levels") {
            if (auto v = cl.Value(arg)) {
                int first = 0, last = 0;
                if (!ParseLevels(*v, first, last))
                    cl.Fail("--levels: '" + PrintableText(*v, 40) + "' is not a range of levels like 1-12 or 3");
                o.firstLevel = first;
                o.lastLevel = last;
            }
        } else if (arg == "--runs") {
            if (auto v = cl.Integer(arg, 1, 100000)) o.runs = static_cast<int>(*v);
        } else if (arg == "--jobs") {
            if (auto v = cl.Integer(arg, 1, 1024)) o.jobs = static_cast<int>(*v);
        } else if (arg == "--report") {
            if (auto v = cl.Value(arg)) o.report = *v;
        } else if (arg == "--scene") {
            // Takes files up to the next argument that starts with a dash, and a repeated --scene
            // adds to the list. Comparing with the earlier size makes each --scene bring at least
            // one file of its own.
            const std::size_t before = o.scenes.size();
            while (!cl.Done() && !cl.Peek().starts_with("-")) o.scenes.emplace_back(cl.Take());
            if (o.scenes.size() == before) cl.Fail("--scene: give one or more scene files");
        } else if (!ParseSharedOption(arg, cl, o.shared))
            cl.Fail("unknown option '" + PrintableText(arg, 80) + "' (see --help)");
    }
    if (cl.Failed()) return std::nullopt;
    return o;
}

// The ways a level is played, in the table's order.
enum class Way { Autoplay, Casual, NoDrawing };
// Drives the order of the runs and of the table rows alike, so a new way needs an entry here as
// well as in the three functions below.
constexpr Way kWays[] = {Way::Autoplay, Way::Casual, Way::NoDrawing};

// The key of a way in the report, its name in the table and in the runs' folders.
const char* WayKey(Way way) { return way == Way::Autoplay ? "autoplay" : way == Way::Casual ? "casual" : "noDrawing"; }
const char* WayName(Way way) { return way == Way::Autoplay ? "autoplay" : way == Way::Casual ? "casual" : "no lines"; }
const char* WayFolder(Way way) { return way == Way::Autoplay ? "a" : way == Way::Casual ? "c" : "n"; }

// One sim process of the balance; its exit code and report are what the figures read.
struct Run : RunOutcome {
    // Level and scene together identify what was played; the summaries pick their runs by
    // comparing both.
    int level = 0;        // of the build, or 0 for a scene file
    fs::path scene;       // the scene file played, for level 0
    int seed = 0;
    Way way = Way::Autoplay;
    fs::path dir;  // its data folder, report and output
    pid_t pid = -1;
};

std::vector<std::string> SimArguments(const Run& run, const fs::path& assets, bool seeded) {
    std::vector<std::string> args{"sim", "--assets", assets.string()};
    if (run.scene.empty()) args.insert(args.end(), {"--level", std::to_string(run.level)});
    else args.insert(args.end(), {"--scene", run.scene.string()});
    // Each run gets its own data folder and report file, so parallel processes do not write over
    // each other's results.
    args.insert(args.end(), {"--stop-on-result", "--data-dir", (run.dir / "data").string(), "--report",
                             (run.dir / "report.json").string()});
    if (run.way == Way::Autoplay) args.push_back("--autoplay");
    else if (run.way == Way::Casual) args.push_back("--casual");
    else args.insert(args.end(), {"--start-game-at", "1"});
    // Runs without drawing get no seed, so their N command lines differ only in the folders.
    if (seeded && run.way != Way::NoDrawing) args.insert(args.end(), {"--seed", std::to_string(run.seed)});
    return args;
}

// Starts `args` on this executable with its output into `log`; -1 when it could not.
pid_t Spawn(const fs::path& exe, const std::vector<std::string>& args, const fs::path& log) {
    // `argv` points into the strings of `all`, so this vector must be complete before the pointers
    // are taken and must outlive the execv call.
    std::vector<std::string> all{exe.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The argument array is built before the fork, which leaves the child little to do before
    // execv replaces it.
    const pid_t pid = ::fork();
    // The parent leaves here with the child's pid, or with -1 when the fork failed; only the child
    // goes on. Should execv fail, the child ends with 127, which RunAll records as the run's exit
    // code. It uses _exit so that output buffers copied from the parent are not flushed a second
    // time.
    if (pid != 0) return pid;
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // If the log cannot be opened, the child keeps the parent's output streams and still runs.
    if (fd >= 0) {
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
}

// Whether this executable's sim takes --seed (asked once, through its --help).
bool SimTakesSeed(const fs::path& exe, const fs::path& scratch) {
    const fs::path log = scratch / "sim-help.txt";
    const pid_t pid = Spawn(exe, {"sim", "--help"}, log);
    int status = 0;
    // Waiting for this pid makes the log complete before it is read, and leaves no finished child
    // behind for RunAll's wait to pick up. A failure counts as no seed support, so the runs go
    // ahead without --seed.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find("--seed") != std::string::npos;
}

// Why a run failed, from its output: its first error line (later lines follow from it),
// else its last line; "no output" when it said nothing.
std::string CauseOf(const fs::path& output) {
    std::ifstream in(output);
    std::string last;
    for (std::string line; std::getline(in, line);) {
        // The first error ends the search at once, even when many ordinary lines came before it.
        if (line.starts_with("[error] ")) return PrintableText(line);
        // Blank lines are passed over so that a trailing one does not hide the last message.
        // Moving from `line` is fine because getline clears it before filling it again.
        if (!line.empty()) last = std::move(line);
    }
    return last.empty() ? "no output" : PrintableText(last);
}

// Draws on stderr, and only when that is a terminal, so tables redirected from stdout and logged
// errors stay free of it.
class ProgressBar {
public:
    explicit ProgressBar(std::size_t total) : total_(total), shown_(::isatty(STDERR_FILENO)) {}
    void Show(std::size_t done) const {
        if (!shown_) return;
        constexpr int kWidth = 40;
        // With 40 places, 3 of 30 runs fill 40 * 3 / 30 = 4. A total of zero counts as full, which
        // avoids the division.
        const int filled = total_ ? static_cast<int>(kWidth * done / total_) : kWidth;
        // The carriage return without a newline redraws the bar over itself; End supplies the
        // newline once.
        std::fprintf(stderr, "\r[%s%s] %zu/%zu runs", std::string(filled, '#').c_str(),
                     std::string(kWidth - filled, '.').c_str(), done, total_);
        std::fflush(stderr);
    }
    void End() const {
        if (shown_) std::fprintf(stderr, "\n");
    }

private:
    std::size_t total_;
    bool shown_;
};

// Runs every run, at most `jobs` at once; one that could not start keeps exit code -1.
void RunAll(std::vector<Run>& runs, const fs::path& exe, const fs::path& assets, bool seeded, int jobs) {
    ProgressBar bar(runs.size());
    // Maps a running child to its entry in `runs`, so that vector must not grow or be reordered
    // while this function works.
    std::map<pid_t, Run*> running;
    std::size_t next = 0, done = 0;
    bar.Show(0);
    while (done < runs.size()) {
        // Refills all free places before waiting, so a finished run is replaced on the next pass
        // of the outer loop.
        while (next < runs.size() && static_cast<int>(running.size()) < jobs) {
            Run& run = runs[next++];
            fs::create_directories(run.dir / "data");
            run.pid = Spawn(exe, SimArguments(run, assets, seeded), run.dir / "output.txt");
            // A run that did not start is counted as done right away, since no child will ever
            // report for it and the outer loop would otherwise lack one.
            if (run.pid < 0) ++done;
            else running[run.pid] = &run;
        }
        int status = 0;
        // Waits for whichever child ends first, so a long run does not hold up the places of
        // shorter ones.
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) break;  // nothing left to wait for
        auto it = running.find(pid);
        if (it == running.end()) continue;
        Run& run = *it->second;
        // Frees the place for the next run; `run` refers to the vector's element, not to the
        // map's, so it stays valid.
        running.erase(it);
        // A child ended by a signal gets 128 plus the signal's number, as shells report it: signal
        // 11 becomes 139.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::ifstream in(run.dir / "report.json");
        // With exceptions turned off, a missing or cut-off report yields a discarded value instead
        // of a throw that would end the whole balance.
        run.report = json::parse(in, nullptr, false);
        ++done;
        bar.Show(done);
    }
    bar.End();
}

// One row of the tables: a level's number or a scene file's name, and its figures.
struct TableRow {
    std::string name;
    json summary;
};

void PrintTable(const std::vector<TableRow>& rows) {
    // Starts just above the five letters of "level", the column's heading, and grows to the
    // longest row name so that the later columns line up.
    std::size_t width = 6;
    for (const TableRow& row : rows) width = std::max(width, row.name.size());
    const int w = static_cast<int>(width);
    std::printf("%-*s %-9s %8s %10s %13s %10s\n", w, "level", "play", "win rate", "mean coins", "finish crowd", "mean s");
    for (const TableRow& row : rows)
        for (Way way : kWays) {
            const json& s = row.summary.at(WayKey(way));
            std::printf("%-*s %-9s %7.0f%% %10.1f %13.1f %10.1f\n", w, row.name.c_str(), WayName(way),
                        100.0 * s["winRate"].get<double>(),
                        s["meanCoins"].get<double>(), s["meanCrowdAtFinish"].get<double>(),
                        s["meanSeconds"].get<double>());
        }
    // The persons lost per run, by what took them: where a level bleeds.
    std::printf("\npersons lost per run (mean)\n%-*s %-9s", w, "level", "play");
    // The causes of all rows are gathered first because a row may lack some of them. Every row
    // then prints the same columns in the set's sorted order, with 0.0 for a cause it does not
    // have.
    std::set<std::string> causes;
    for (const TableRow& row : rows)
        for (Way way : kWays)
            for (const auto& [cause, mean] : row.summary.at(WayKey(way)).at("meanLost").items()) causes.insert(cause);
    for (const std::string& cause : causes) std::printf(" %9s", cause.c_str());
    std::printf("\n");
    for (const TableRow& row : rows)
        for (Way way : kWays) {
            std::printf("%-*s %-9s", w, row.name.c_str(), WayName(way));
            for (const std::string& cause : causes)
                std::printf(" %9.1f", row.summary.at(WayKey(way)).at("meanLost").value(cause, 0.0));
            std::printf("\n");
        }
}

// Why a scene file cannot be balanced, in one line naming it; "" when it loads.
// The runs would all fail on it, so it is found before any starts.
std::string SceneFileProblem(const fs::path& file, const fs::path& assets, const fs::path& scratch) {
    // The checks go from cheap to costly: folder, readable JSON, an "objects" list, and last a
    // real build of the scene inside a game host.
    std::error_code ec;
    if (fs::is_directory(file, ec)) return file.string() + ": is a folder, not a scene file";
    nlohmann::json doc;
    std::string error;
    if (!ReadJsonFile(file, doc, error)) return error;
    if (!doc.is_object() || !doc.contains("objects"))
        return file.string() + ": not a scene file (it has no \"objects\" list)";
    auto host = GameHost::Open(assets, scratch / "scene-check", error);
    if (!host) return error;
    Scene scene(file.stem().string(), host->GetProject());
    std::vector<std::string> errors;
    const bool built = host->GetRuntime().Loader().Build(doc, file.string(), scene, errors);
    scene.Unload();
    // A build can succeed and still leave messages, so a scene passes only when it was built and
    // nothing was reported.
    if (built && errors.empty()) return {};
    // Gives a refusal without messages its own text, and ensures that front() and the subtraction
    // below have at least one error to work on.
    if (errors.empty()) return file.string() + ": does not load as a scene";
    const std::size_t more = errors.size() - 1;
    // With three errors the line shows the first one and "and 2 more"; with one error nothing is
    // added.
    return errors.front() + (more ? " (and " + std::to_string(more) + " more: herdline validate " + file.string() +
                                        " lists them)"
                                  : std::string());
}

int RunBalance(BalanceOptions& options) {
    std::string error;
    std::optional<fs::path> assets = FindAssetsDir(options.shared.assets, error);
    // Without assets the project stays empty as well, so the one test below covers both failures
    // and `error` holds the message of the step that failed.
    std::optional<Project> project = assets ? Project::Load(*assets / "project.json", error) : std::nullopt;
    if (!project) {
        std::fprintf(stderr, "herdline balance: %s\n", error.c_str());
        return 1;
    }
    // The build list may begin with scenes that are not levels: if the first level were at index
    // 2, a list of 14 would hold 12 levels. A shorter list can make this negative, hence the max
    // in the message below.
    const int levelCount = static_cast<int>(project->BuildList().size()) - kFirstLevelBuildIndex;
    // Scene files alone play no build level unless --levels asks for some.
    const bool levelsToo = options.scenes.empty() || options.firstLevel;
    const int first = options.firstLevel.value_or(1);
    // When only scene files are played, `last` is 0 and `first` is 1, so both level loops below
    // run zero times.
    const int last = levelsToo ? options.lastLevel.value_or(levelCount) : 0;
    // `first` needs no test of its own, because ParseLevels guarantees 1 <= first <= last.
    if (levelsToo && (levelCount < 1 || last > levelCount)) {
        std::fprintf(stderr, "herdline balance: --levels: the build has %d level(s); %d is not one\n",
                     std::max(levelCount, 0), last);
        return 2;
    }
    const fs::path exe = ExecutablePath();
    if (exe.empty()) {
        std::fprintf(stderr, "herdline balance: cannot find this executable to start the runs\n");
        return 1;
    }
    // Gone with everything in it however the balance ends: a failed run is told by its cause.
    const std::unique_ptr<TemporaryFolder> scratchFolder = TemporaryFolder::Make("herdline-balance", error);
    if (!scratchFolder) {
        std::fprintf(stderr, "herdline balance: %s\n", error.c_str());
        return 1;
    }
    const fs::path scratch = scratchFolder->Path();
    // Taken by reference so that the absolute path replaces the given one in the options; the runs
    // and the later summaries then compare equal paths.
    for (fs::path& scene : options.scenes) {
        const std::string problem = SceneFileProblem(scene, *assets, scratch);
        if (!problem.empty()) {
            std::fprintf(stderr, "herdline balance: --scene: %s\n", PrintableText(problem, 400).c_str());
            return 2;
        }
        scene = fs::absolute(scene);  // the runs start elsewhere
    }
    const bool seeded = SimTakesSeed(exe, scratch);
    // hardware_concurrency may return 0 when the count is unknown; one run at a time is used then.
    const unsigned cores = std::thread::hardware_concurrency();
    const int jobs = options.jobs ? options.jobs : static_cast<int>(cores ? cores : 1);

    // One entry per level, then per scene file: its runs, both ways of playing.
    std::vector<Run> runs;
    // Adds one run per way and seed, so 12 levels with the default 10 seeds make 12 * 3 * 10 =
    // 360. The reference to the new entry is used only within its own pass, as the next
    // emplace_back may move the vector's storage.
    auto addRuns = [&](int level, const fs::path& scene, const std::string& folder) {
        for (Way way : kWays)
            for (int seed = 1; seed <= options.runs; ++seed) {
                Run& run = runs.emplace_back();
                run.level = level;
                run.scene = scene;
                run.seed = seed;
                run.way = way;
                // The way's letter keeps the two numbers apart: level 1 seed 12 is L1a12 and level
                // 11 seed 2 is L11a2, where both would be L112 without it. Scene files use S and
                // their position instead of L and the level.
                run.dir = scratch / (folder + WayFolder(way) + std::to_string(seed));
            }
    };
    for (int level = first; level <= last; ++level) addRuns(level, {}, "L" + std::to_string(level));
    for (std::size_t i = 0; i < options.scenes.size(); ++i) addRuns(0, options.scenes[i], "S" + std::to_string(i));
    RunAll(runs, exe, *assets, seeded, jobs);

    int code = 0;
    json levels = json::array(), scenes = json::array();
    std::vector<TableRow> rows;
    // Builds the summary of one level or scene file for both the table and the report. It holds
    // pointers into `runs`, which no longer changes at this point.
    auto summarise = [&](int level, const fs::path& scene) {
        PlayedRuns played;
        const std::string name = scene.empty() ? "level " + std::to_string(level) : "scene " + scene.string();
        for (const Run& run : runs) {
            if (run.level != level || run.scene != scene) continue;
            (run.way == Way::Autoplay ? played.autoplayed
             : run.way == Way::Casual ? played.casual
                                      : played.withoutDrawing)
                .push_back(&run);
            // A failed run stays in its group and sets the exit code, while the remaining runs and
            // levels are still summarised.
            if (!Completed(run)) {
                std::fprintf(stderr, "herdline balance: %s seed %d (%s) failed with exit code %d: %s\n", name.c_str(),
                             run.seed, WayName(run.way), run.exitCode, CauseOf(run.dir / "output.txt").c_str());
                code = 1;
            }
        }
        if (scene.empty()) {
            levels.push_back(LevelSummary(level, played));
            rows.push_back({std::to_string(level), levels.back()});
        } else {
            scenes.push_back(SceneSummary(scene.string(), played));
            rows.push_back({scene.filename().string(), scenes.back()});
        }
    };
    for (int level = first; level <= last; ++level) summarise(level, {});
    for (const fs::path& scene : options.scenes) summarise(0, scene);
    PrintTable(rows);
    if (options.report) {
        json report{{"runs", options.runs}, {"seeded", seeded}, {"levels", levels}};
        if (!options.scenes.empty()) report["scenes"] = scenes;
        // The tables are already printed by now, so a report that cannot be written costs only the
        // exit code.
        std::ofstream out(*options.report, std::ios::trunc);
        out << report.dump(2) << '\n';
        // Closing before the test flushes the buffer, so an error such as a full disk shows in the
        // stream's state.
        out.close();
        if (!out) {
            std::fprintf(stderr, "herdline balance: cannot write the report to %s\n", options.report->c_str());
            code = 1;
        }
    }
    return code;
}

}  // namespace

std::string BalanceHelp() { return HelpText(kBalanceHelp, kSharedHelp); }

std::optional<ParsedArguments> ParseBalanceArguments(CommandLine& cl) {
    // The options are parsed right here, while RunBalance is only passed along as a function and
    // not called.
    return BindOptions(ParseBalanceOptions(cl), RunBalance);
}

}  // namespace herd
