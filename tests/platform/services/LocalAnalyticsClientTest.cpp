#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/services/LocalAnalyticsClient.h"
#include "support/FileSizeLimit.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string LevelName(int i) { return "Level_" + std::to_string(1000 + i).substr(1); }

// The file's lines, each of which must be one whole JSON object.
std::vector<json> WholeLines(const fs::path& file) {
    const std::string text = ReadAll(file);
    EXPECT_TRUE(text.empty() || text.back() == '\n') << "the file ends inside a line: " << text;
    std::vector<json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        json entry = json::parse(line, nullptr, false);
        EXPECT_TRUE(entry.is_object()) << "not a whole JSON line: '" << line << "'";
        lines.push_back(std::move(entry));
    }
    return lines;
}

struct Warnings {
    Warnings() {
        id = Log::AddListener([this](LogLevel level, const std::string& text) {
            if (level == LogLevel::Warning) lines.push_back(text);
        });
    }
    ~Warnings() { Log::RemoveListener(id); }
    std::vector<std::string> lines;
    int id;
};

// Whatever the file ends in, a new report starts on a line of its own; a torn line of an
// older run stays as it was.
TEST(LocalAnalyticsClient, EachAppendStartsOnAFreshLine) {
    const std::string line = R"({"build":"1.6","kind":"start","name":"Level_002"})";
    struct Case {
        const char* before;
        std::string after;
    };
    for (const Case& c :
         {Case{"", line + "\n"}, Case{"{\"kind\":\"initialize\"}\n", "{\"kind\":\"initialize\"}\n" + line + "\n"},
          Case{"{\"kind\":\"sta", "{\"kind\":\"sta\n" + line + "\n"}}) {
        TempDir dir;
        const fs::path file = dir.Path() / LocalAnalyticsClient::kFileName;
        if (*c.before) std::ofstream(file) << c.before;
        LocalAnalyticsClient client(file);
        client.SetBuildVersion("1.6");
        client.NewProgressionEvent(ProgressionStatus::Start, "Level_002");
        EXPECT_EQ(ReadAll(file), c.after) << "before: '" << c.before << "'";
    }
}

// A disk that fills up (here a file-size limit: the write that crosses it comes up short,
// later ones fail): the lines that fitted stay whole, the one cut short is taken off
// again, the warning gives the real reason once, and the game is not killed for it.
TEST(LocalAnalyticsClient, AFullDiskKeepsEveryLineWholeAndSaysWhy) {
    TempDir dir;
    const fs::path file = dir.Path() / LocalAnalyticsClient::kFileName;
    constexpr std::uintmax_t kLimit = 1010;
    constexpr int kReports = 40;
    const LimitedRun run = RunWithFileSizeLimit(kLimit, [&] {
        LocalAnalyticsClient client(file);
        client.SetBuildVersion("1.6");
        for (int i = 1; i <= kReports; ++i) client.NewProgressionEvent(ProgressionStatus::Start, LevelName(i));
    });
    ASSERT_EQ(run.signal, 0) << "ended by a signal (SIGXFSZ is " << SIGXFSZ << ")";
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<json> lines = WholeLines(file);
    ASSERT_GT(lines.size(), 5u);
    ASSERT_LT(lines.size(), static_cast<std::size_t>(kReports)) << "the limit was never reached";
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], (json{{"kind", "start"}, {"name", LevelName(static_cast<int>(i) + 1)}, {"build", "1.6"}}));
    const std::size_t lineBytes = lines[0].dump().size() + 1;
    EXPECT_GT(fs::file_size(file) + lineBytes, kLimit) << "filled up to the last line that fitted";
    EXPECT_NE(kLimit % lineBytes, 0u) << "the limit falls inside a line, so one write came up short";
    EXPECT_EQ(run.output,
              "ANALYTICS: cannot append to " + file.string() + " (File too large); reports are not kept on disk\n");

    // With room again, the next report goes on a fresh line after the last whole one.
    LocalAnalyticsClient later(file);
    later.NewProgressionEvent(ProgressionStatus::Fail, "Level_099");
    const std::vector<json> after = WholeLines(file);
    ASSERT_EQ(after.size(), lines.size() + 1);
    EXPECT_EQ(after.back(), (json{{"kind", "fail"}, {"name", "Level_099"}}));
}

// A link under the file's name would append the player's reports to whatever it points at.
TEST(LocalAnalyticsClient, ALinkUnderTheFileNameIsNotFollowed) {
    for (bool targetExists : {true, false}) {
        TempDir dir;
        const fs::path outside = dir.Path() / "elsewhere" / "notes.txt";
        fs::create_directories(outside.parent_path());
        if (targetExists) std::ofstream(outside) << "mine\n";
        const fs::path file = dir.Path() / "data" / LocalAnalyticsClient::kFileName;
        fs::create_directories(file.parent_path());
        fs::create_symlink(outside, file);
        Warnings warnings;
        LocalAnalyticsClient client(file);
        client.NewProgressionEvent(ProgressionStatus::Start, "Level_001");
        client.NewProgressionEvent(ProgressionStatus::Fail, "Level_001");
        EXPECT_EQ(warnings.lines, (std::vector<std::string>{"ANALYTICS: cannot append to " + file.string() +
                                                            " (a symbolic link, not followed); reports are not "
                                                            "kept on disk"}));
        if (targetExists)
            EXPECT_EQ(ReadAll(outside), "mine\n");
        else
            EXPECT_FALSE(fs::exists(outside)) << "nothing made outside the data folder";
        EXPECT_TRUE(fs::is_symlink(file));
    }
}

}  // namespace
}  // namespace herd::test
