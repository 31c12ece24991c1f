#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/storage/SettingsStore.h"
#include "support/FileSizeLimit.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(SettingsStore, MissingKeysGiveTheFallbackAndWriteNothing) {
    TempDir dir;
    SettingsStore store(dir.Path());
    EXPECT_EQ(store.GetInt("CurrentLevel", 1), 1);
    EXPECT_FALSE(store.Get("Coins").has_value());
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

TEST(SettingsStore, WritesReplaceTheFileWholeAndSurviveARestart) {
    TempDir dir;
    {
        SettingsStore store(dir.Path());
        store.SetInt("CurrentLevel", 3);
        store.SetInt("Coins", -20);
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<fs::path>{"settings.json"}) << "no temp file left behind";
    }
    EXPECT_EQ(nlohmann::json::parse(ReadAll(dir.Path() / "settings.json")),
              (nlohmann::json{{"Coins", -20}, {"CurrentLevel", 3}}));
    SettingsStore again(dir.Path());
    EXPECT_EQ(again.GetInt("CurrentLevel", 1), 3);
    EXPECT_EQ(again.GetInt("Coins", 0), -20);
}

TEST(SettingsStore, AnUnreadableFileIsKeptAsideWithAWarningAndPlayStartsEmpty) {
    const char* contents[] = {"{\"Coins\": 12,", "[1, 2]", "{\"Coins\": \"lots\"}", "{\"Coins\": 99999999999}", "",
                              "{\"Coins\": 18446744073709551615}", "{\"Coins\": 9223372036854775808}"};
    for (const char* bad : contents) {
        TempDir dir;
        std::ofstream(dir.Path() / "settings.json") << bad;
        std::vector<std::string> warnings;
        int id = Log::AddListener([&](LogLevel level, const std::string& text) {
            if (level == LogLevel::Warning) warnings.push_back(text);
        });
        SettingsStore store(dir.Path());
        Log::RemoveListener(id);
        EXPECT_TRUE(store.All().empty()) << bad;
        ASSERT_EQ(warnings.size(), 1u) << bad;
        EXPECT_NE(warnings[0].find("settings.json"), std::string::npos) << warnings[0];
        ASSERT_FALSE(store.KeptAside().empty()) << bad;
        EXPECT_EQ(ReadAll(store.KeptAside()), bad) << "the old contents are kept byte for byte";
        store.SetInt("Coins", 1);
        EXPECT_EQ(ReadAll(store.KeptAside()), bad) << "a later write does not touch the kept file";
    }
}

// What the store finds under the name: each is moved aside unopened (a FIFO or a
// device would block the start or never end) and play starts from empty settings.
TEST(SettingsStore, AnythingButARegularFileIsKeptAsideUnopened) {
    const std::function<void(const fs::path&)> makers[] = {
        [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
        [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
        [](const fs::path& p) { fs::create_directory(p); },
    };
    for (const auto& make : makers) {
        TempDir dir;
        make(dir.Path() / "settings.json");
        SettingsStore store(dir.Path());
        EXPECT_TRUE(store.All().empty());
        ASSERT_EQ(store.StartupWarnings().size(), 1u);
        EXPECT_NE(store.StartupWarnings()[0].find("not a settings file"), std::string::npos) << store.StartupWarnings()[0];
        ASSERT_FALSE(store.KeptAside().empty());
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(store.KeptAside()))) << "moved as it was";
        store.SetInt("Coins", 3);
        EXPECT_EQ(SettingsStore(dir.Path()).GetInt("Coins", 0), 3);
    }
}

TEST(SettingsStore, ADataFolderThatIsAFileSaysSoOnceAndLosesNothing) {
    TempDir dir;
    const fs::path notAFolder = dir.Path() / "data";
    std::ofstream(notAFolder) << "keep me";
    SettingsStore store(notAFolder);
    ASSERT_EQ(store.StartupWarnings().size(), 1u);
    EXPECT_NE(store.StartupWarnings()[0].find(notAFolder.string() + " is not a folder"), std::string::npos);
    store.SetInt("Coins", 4);
    EXPECT_EQ(store.GetInt("Coins", 0), 4) << "play goes on in memory";
    EXPECT_EQ(ReadAll(notAFolder), "keep me");
}

// The write listener hears each write once the whole file is in place, and never a
// write that did not happen.
TEST(SettingsStore, TheWriteListenerHearsEachWriteAfterTheFileIsWhole) {
    TempDir dir;
    SettingsStore store(dir.Path());
    std::vector<nlohmann::json> seen;
    store.OnWritten([&] { seen.push_back(nlohmann::json::parse(ReadAll(dir.Path() / "settings.json"))); });
    store.SetInt("Coins", 7);
    store.SetInt("CurrentLevel", 2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (nlohmann::json{{"Coins", 7}}));
    EXPECT_EQ(seen[1], (nlohmann::json{{"Coins", 7}, {"CurrentLevel", 2}}));

    const fs::path notAFolder = dir.Path() / "data";
    std::ofstream(notAFolder) << "keep me";
    SettingsStore unwritable(notAFolder);
    int heard = 0;
    unwritable.OnWritten([&] { ++heard; });
    unwritable.SetInt("Coins", 4);
    EXPECT_EQ(heard, 0) << "nothing was written";
}

// Killed at any moment while writing, or writing beside another process, the
// store leaves the old file or a whole new one.
TEST(SettingsStore, AKilledOrConcurrentWriterNeverLeavesATornFile) {
    TempDir dir;
    const fs::path file = dir.Path() / "settings.json";
    SettingsStore(dir.Path()).SetInt("Coins", 1);
    auto value = [&] { return nlohmann::json::parse(ReadAll(file)).at("Coins").get<int>(); };
    auto writer = [&](int v, int times) {
        pid_t pid = ::fork();
        if (pid == 0) {
            Log::SetStderrEnabled(false);
            SettingsStore store(dir.Path());
            for (int i = 0; i < times; ++i) store.SetInt("Coins", v + i % 2);
            std::_Exit(0);
        }
        return pid;
    };
    for (int i = 0; i < 200; ++i) {
        const int before = value();
        pid_t pid = writer(100 + 2 * i, 1000000);
        // From before the first write to well into the writing, so kills land at every stage.
        ::usleep(static_cast<useconds_t>(50 + (i * 373) % 5000));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        const int after = value();
        EXPECT_TRUE(after == before || after == 100 + 2 * i || after == 101 + 2 * i) << i << ": " << after;
    }
    // The killed writers above may all have died before a first write: the old value is then still 1.
    const int old = value();
    pid_t a = writer(10, 300), b = writer(20, 300);
    for (int i = 0; i < 200; ++i) {
        const int seen = value();
        ASSERT_TRUE(seen == old || seen == 10 || seen == 11 || seen == 20 || seen == 21) << seen << " (old " << old << ")";
    }
    int statusA = 0, statusB = 0;
    ::waitpid(a, &statusA, 0);
    ::waitpid(b, &statusB, 0);
    EXPECT_TRUE(value() == 11 || value() == 21);
}

// A link under the settings' name is never read through, and a write never replaces one:
// the file it points at, outside the data folder, stays as it was.
TEST(SettingsStore, ALinkUnderTheNameIsNeverFollowed) {
    TempDir dir;
    const fs::path outside = dir.Path() / "elsewhere.json";
    std::ofstream(outside) << R"({"Coins": 50})";
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    fs::create_symlink(outside, data / "settings.json");
    {
        SettingsStore store(data);
        EXPECT_TRUE(store.All().empty()) << "not read through the link";
        ASSERT_EQ(store.StartupWarnings().size(), 1u);
        EXPECT_NE(store.StartupWarnings()[0].find("a symbolic link, not a settings file"), std::string::npos)
            << store.StartupWarnings()[0];
        EXPECT_TRUE(fs::is_symlink(store.KeptAside())) << "the link itself is kept aside";
        store.SetInt("Coins", 3);
        EXPECT_FALSE(fs::is_symlink(data / "settings.json"));
    }
    EXPECT_EQ(ReadAll(outside), R"({"Coins": 50})");

    // A link put there while the game runs: the write is refused with the reason, nothing is left behind.
    SettingsStore store(data);
    fs::remove(data / "settings.json");
    fs::create_symlink(outside, data / "settings.json");
    std::vector<std::string> warnings;
    const int id = Log::AddListener([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning) warnings.push_back(text);
    });
    store.SetInt("Coins", 4);
    Log::RemoveListener(id);
    EXPECT_EQ(warnings, (std::vector<std::string>{"STORAGE: could not write " + (data / "settings.json").string() +
                                                  " (a symbolic link is there, and links are not followed); the "
                                                  "file keeps what it held"}));
    EXPECT_EQ(ReadAll(outside), R"({"Coins": 50})");
    EXPECT_TRUE(fs::is_symlink(data / "settings.json"));
    EXPECT_EQ(store.GetInt("Coins", 0), 4) << "play goes on with the value";
    std::vector<fs::path> files = FilesIn(data);
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const fs::path& f) { return f.string().find(".tmp-") != std::string::npos; }),
              0);
}

// A full disk (a file-size limit here): writes that no longer fit fail with the real
// reason and leave the last whole file; the game is not killed for it.
TEST(SettingsStore, AWriteThatDoesNotFitLeavesTheLastWholeFile) {
    TempDir dir;
    constexpr std::uintmax_t kLimit = 300;
    constexpr int kKeys = 40;
    auto key = [](int i) { return "Key" + std::to_string(100 + i); };
    const LimitedRun run = RunWithFileSizeLimit(kLimit, [&] {
        SettingsStore store(dir.Path());
        for (int i = 0; i < kKeys; ++i) store.SetInt(key(i), i);
    });
    ASSERT_EQ(run.signal, 0) << "ended by a signal (SIGXFSZ is " << SIGXFSZ << ")";
    ASSERT_EQ(run.exitCode, 0);
    const nlohmann::json saved = nlohmann::json::parse(ReadAll(dir.Path() / "settings.json"));
    const int fitted = static_cast<int>(saved.size());
    ASSERT_GT(fitted, 5);
    ASSERT_LT(fitted, kKeys) << "the limit was never reached";
    for (int i = 0; i < fitted; ++i) EXPECT_EQ(saved.at(key(i)), i) << "every value of the last write that fitted";
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<fs::path>{"settings.json"}) << "no temp file left behind";
    const std::string warning = "STORAGE: could not write " + (dir.Path() / "settings.json").string() +
                                " (File too large); the file keeps what it held\n";
    std::string expected;
    for (int i = fitted; i < kKeys; ++i) expected += warning;
    EXPECT_EQ(run.output, expected);
}

// A writer killed between its temp file and the rename leaves the temp file: the next game
// to hold the folder removes it, and nothing else, even under similar names.
TEST(SettingsStore, TempFilesOfAKilledWriterGoAtTheNextStart) {
    TempDir dir;
    const std::vector<std::string> leftovers = {"settings.json.tmp-Ab3xZ9", "settings.json.tmp-000000"};
    const std::vector<std::string> others = {"settings.json.tmp-Ab3xZ", "settings.json.tmp-Ab3xZ90",
                                             "settings.json.tmp-Ab-xZ9", "other.json.tmp-Ab3xZ9", "notes.txt"};
    for (const std::string& name : leftovers) std::ofstream(dir.Path() / name) << R"({"Coins": 1})";
    for (const std::string& name : others) std::ofstream(dir.Path() / name) << "keep";
    fs::create_directory(dir.Path() / "settings.json.tmp-Folder");
    std::ofstream(dir.Path() / "settings.json") << R"({"Coins": 7})";

    SettingsStore readOnly(dir.Path(), "STORAGE: another game holds this folder");
    for (const std::string& name : leftovers) EXPECT_TRUE(fs::exists(dir.Path() / name)) << "not the holder: " << name;

    SettingsStore store(dir.Path());
    EXPECT_EQ(store.GetInt("Coins", 0), 7);
    for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(dir.Path() / name)) << name;
    for (const std::string& name : others) EXPECT_EQ(ReadAll(dir.Path() / name), "keep") << name;
    EXPECT_TRUE(fs::is_directory(dir.Path() / "settings.json.tmp-Folder"));
}

// The store of a game that does not hold its folder reads it and never changes anything
// there, not even a file it cannot read.
TEST(SettingsStore, AStoreThatMayNotSaveReadsAndChangesNothing) {
    struct Case {
        const char* contents;
        int level;  // as read; 0 for none
    };
    for (const auto& [contents, level] :
         {Case{R"({"Coins": 2000, "CurrentLevel": 14})", 14}, Case{"{\"Coins\": 12,", 0}}) {
        TempDir dir;
        std::ofstream(dir.Path() / "settings.json") << contents;
        SettingsStore store(dir.Path(), "STORAGE: the folder is in use");
        ASSERT_FALSE(store.StartupWarnings().empty());
        EXPECT_EQ(store.StartupWarnings()[0], "STORAGE: the folder is in use");
        EXPECT_EQ(store.GetInt("CurrentLevel", 0), level) << contents;
        store.SetInt("Coins", 1);
        EXPECT_EQ(store.GetInt("Coins", 0), 1) << "play goes on in memory";
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<fs::path>{"settings.json"}) << contents;
        EXPECT_EQ(ReadAll(dir.Path() / "settings.json"), contents);
    }
}

TEST(SettingsStore, MemoryOnlyStoreKeepsValuesWithoutAFile) {
    SettingsStore store;
    store.SetInt("Coins", 5);
    EXPECT_EQ(store.GetInt("Coins", 0), 5);
    EXPECT_TRUE(store.File().empty());
}

}  // namespace
}  // namespace herd::test
