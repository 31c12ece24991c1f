#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The balance table of a few levels, three seeds each: what the campaign's curve is
// read from (docs/LEVELS.md has the full table).
json Balance(const std::string& levels, const TempDir& dir) {
    const fs::path file = dir.Path() / ("balance-" + levels + ".json");
    RunResult run = RunHerdline("balance --levels " + levels + " --runs 3 --jobs 2 --report " + file.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadJson(file)["levels"];
}

double Mean(const json& levels, const char* way, const char* figure) {
    double sum = 0.0;
    for (const json& level : levels) sum += level[way][figure].get<double>();
    return levels.empty() ? 0.0 : sum / static_cast<double>(levels.size());
}

// The first levels are won by anyone who draws a little, the late ones only by careful
// drawing, and they pay more to the careful player; a crowd nobody steers loses them.
TEST(CampaignCurve, LateLevelsAreHarderForACasualPlayerAndPayMoreToACarefulOne) {
    TempDir dir;
    const json first = Balance("1-2", dir), late = Balance("19-20", dir);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(late.size(), 2u);
    for (const json* levels : {&first, &late})
        for (const json& level : *levels) {
            SCOPED_TRACE(::testing::Message() << "level " << level["level"]);
            EXPECT_EQ(level["autoplay"]["wins"], 3) << "the autoplayer wins every run";
        }
    for (const json& level : late) EXPECT_EQ(level["noDrawing"]["wins"], 0) << "level " << level["level"];
    const double casualFirst = Mean(first, "casual", "winRate"), casualLate = Mean(late, "casual", "winRate");
    EXPECT_GE(casualFirst, 0.8);
    EXPECT_LE(casualLate, 0.5 * casualFirst) << "the casual player wins the late levels at most half as often";
    EXPECT_GT(Mean(late, "autoplay", "meanCoins"), 1.5 * Mean(first, "autoplay", "meanCoins"));
}

}  // namespace
}  // namespace herd::test
