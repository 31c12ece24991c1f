#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/storage/SettingsStore.h"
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
    const char* contents[] = {"{\"Coins\": 12,", "[1, 2]", "{\"Coins\": \"lots\"}", "{\"Coins\": 99999999999}", ""};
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

TEST(SettingsStore, MemoryOnlyStoreKeepsValuesWithoutAFile) {
    SettingsStore store;
    store.SetInt("Coins", 5);
    EXPECT_EQ(store.GetInt("Coins", 0), 5);
    EXPECT_TRUE(store.File().empty());
}

}  // namespace
}  // namespace herd::test
