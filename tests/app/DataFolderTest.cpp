#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/FileSizeLimit.h"
#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string FileText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The analytics file's lines, each of which must be one whole JSON object.
std::vector<json> AnalyticsLines(const fs::path& file) {
    const std::string text = FileText(file);
    EXPECT_TRUE(text.empty() || text.back() == '\n') << "the file ends inside a line";
    std::vector<json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(json::parse(line, nullptr, false));
        EXPECT_TRUE(lines.back().is_object()) << "not a whole JSON line: '" << line << "'";
    }
    return lines;
}

// Starts the herdline executable with its output into `log`; its pid.
pid_t StartHerdline(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<std::string> all{HERDLINE_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    return pid;
}

// A started game, ended and reaped however the test ends, so none is left held still.
class StartedGame {
public:
    StartedGame(const std::vector<std::string>& args, const fs::path& log) : pid_(StartHerdline(args, log)) {}
    ~StartedGame() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_t Pid() const { return pid_; }
    int ExitCode() {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_;
};

void WriteSave(const fs::path& data) {
    fs::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"Coins": 2000, "CurrentLevel": 2})" << '\n';
    std::ofstream(data / "analytics.jsonl") << R"({"build":"1.6","kind":"start","name":"Level_002"})" << '\n';
}

// Two games on one data folder: the player's game plays three levels while a designer's sim of
// another level and a second player's game come and go on the same folder. The first game's
// progress ends exactly as it would have alone, and nothing the others did reaches the folder.
TEST(DataFolder, TwoGamesOnOneFolderLoseNothingOfEachOther) {
    TempDir dir;
    const fs::path alone = dir.Path() / "alone", shared = dir.Path() / "shared";
    WriteSave(alone);
    WriteSave(shared);
    RunResult byItself = RunHerdline("play --headless --data-dir " + alone.string());
    ASSERT_EQ(byItself.exitCode, 0) << byItself.output;
    const std::vector<json> expectedAnalytics = AnalyticsLines(alone / "analytics.jsonl");
    ASSERT_GT(expectedAnalytics.size(), 3u);
    ASSERT_NE(ReadJson(alone / "settings.json"), ReadJson(shared / "settings.json")) << "the game saved progress";

    // The first game, held still once it has the folder (its first report is written).
    const std::size_t savedBytes = fs::file_size(shared / "analytics.jsonl");
    StartedGame first({"play", "--headless", "--data-dir", shared.string()}, dir.Path() / "first.txt");
    ASSERT_GT(first.Pid(), 0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fs::file_size(shared / "analytics.jsonl") == savedBytes && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ::kill(first.Pid(), SIGSTOP);
    ASSERT_GT(fs::file_size(shared / "analytics.jsonl"), savedBytes) << FileText(dir.Path() / "first.txt");

    const std::string inUse = "the data folder " + shared.string() + " is in use by another running game";
    RunResult sim = RunHerdline("sim --level 4 --autoplay --stop-on-result --data-dir " + shared.string() +
                                " --report " + (dir.Path() / "r.json").string());
    EXPECT_EQ(sim.exitCode, 0) << sim.output;
    EXPECT_EQ(ReadJson(dir.Path() / "r.json")["result"], "won") << "the sim plays on";
    std::vector<std::string> storageLines;
    for (const std::string& line : OutputLines(sim.output))
        if (line.find("STORAGE:") != std::string::npos) storageLines.push_back(line);
    EXPECT_EQ(storageLines,
              (std::vector<std::string>{"[warning] STORAGE: " + inUse + ", so this one saves nothing there"}))
        << sim.output;
    RunResult second = RunHerdline("play --headless --data-dir " + shared.string());
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(OutputLines(second.output),
              (std::vector<std::string>{"herdline play: " + inUse + "; close that one first"}));

    ::kill(first.Pid(), SIGCONT);
    ASSERT_EQ(first.ExitCode(), 0) << FileText(dir.Path() / "first.txt");
    EXPECT_EQ(ReadJson(shared / "settings.json"), ReadJson(alone / "settings.json"));
    EXPECT_EQ(AnalyticsLines(shared / "analytics.jsonl"), expectedAnalytics);

    // Once it has ended, the folder is the next game's.
    RunResult next = RunHerdline("sim --frames 2 --level 4 --data-dir " + shared.string());
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(next.output.find("STORAGE:"), std::string::npos) << next.output;
    EXPECT_EQ(ReadJson(shared / "settings.json")["CurrentLevel"], 4);
}

// A full disk (a file-size limit on the game's process): the game is not killed, says why in one
// line, every analytics line stays whole, and no value saved before is lost.
TEST(DataFolder, AFullDiskLosesNoSavedValueAndTearsNoLine) {
    struct Case {
        const char* what;
        std::uintmax_t limit;
        bool settingsFit;  // whether the run's settings still fit under the limit
    };
    for (const Case& c : {Case{"the analytics file is full", 0, true}, Case{"nothing fits", 20, false}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path data = dir.Path() / "data";
        WriteSave(data);
        for (int i = 0; i < 20; ++i)
            std::ofstream(data / "analytics.jsonl", std::ios::app) << R"({"build":"1.6","kind":"initialize"})" << '\n';
        const std::string savedAnalytics = FileText(data / "analytics.jsonl");
        const std::string savedSettings = FileText(data / "settings.json");
        // Room for part of one more line only.
        const std::uintmax_t limit = c.limit ? c.limit : savedAnalytics.size() + 20;
        const LimitedRun run = RunHerdlineWithFileSizeLimit(
            limit, {"sim", "--level", "3", "--autoplay", "--stop-on-result", "--data-dir", data.string()});
        ASSERT_EQ(run.signal, 0) << "ended by a signal (SIGXFSZ is " << SIGXFSZ << ")\n" << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("[warning] ANALYTICS: cannot append to " + (data / "analytics.jsonl").string() +
                                  " (File too large); reports are not kept on disk\n"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("Success"), std::string::npos) << run.output;
        EXPECT_EQ(FileText(data / "analytics.jsonl"), savedAnalytics) << "the line that did not fit is not there";
        const json settings = ReadJson(data / "settings.json");
        if (c.settingsFit) {
            EXPECT_EQ(settings["CurrentLevel"], 4) << "advanced past the level played";
            EXPECT_GT(settings["Coins"].get<int>(), 2000) << "the win's coins are saved";
        } else {
            EXPECT_EQ(FileText(data / "settings.json"), savedSettings) << "the last whole file stays";
            EXPECT_NE(run.output.find("[warning] STORAGE: could not write " + (data / "settings.json").string() +
                                      " (File too large); the file keeps what it held\n"),
                      std::string::npos)
                << run.output;
        }
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace herd::test
