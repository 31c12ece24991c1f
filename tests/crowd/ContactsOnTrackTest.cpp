/*
 * Plays one level from start to finish: a running player crowd meets a standing enemy crowd and
 * then a neutral one. The player's size is read from the run report's crowd series, the enemy's
 * from journal entries. With 12, 4 and 5 persons the series must fall from 12 to 8 and then climb
 * to 13.
 */
#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "crowd/NeutralCrowd.h"
#include "platform/log/RunJournal.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"
#include "tools/RunReport.h"

namespace herd::test {
namespace {

using nlohmann::json;

constexpr int kFps = 60;
constexpr int kPlayer = 12, kEnemy = 4, kNeutral = 5;

// A level on the level kit: the player crowd runs down the track into a standing
// enemy crowd and, beyond it, a neutral crowd.
json TrackLevel() {
    // The enemy stands at z 20 and the neutral crowd at z 45, so the losses are over before the
    // gains begin and the series has a single low point.
    return {
        {"name", "ContactsOnTrack"},
        {"objects",
         {{{"template", "LevelKit"}, {"name", "Kit"}},
          {{"template", "Track"},
           {"name", "Track"},
           {"position", {0, 0, -10}},
           {"overrides", {{"TrackLayout", {{"length", 120}, {"width", 12}}}}}},
          {{"template", "Crowd"},
           {"name", "PlayerCrowd"},
           {"overrides", {{"CrowdController", {{"initialCrowdSize", kPlayer}, {"debugOrigin", "Kit/FollowPoint"}}}}}},
          {{"template", "EnemyCrowd"},
           {"name", "Enemy"},
           {"position", {0, 0, 20}},
           {"overrides", {{"Crowd:CrowdController", {{"initialCrowdSize", kEnemy}}}}}},
          {{"template", "NeutralCrowd"},
           {"name", "Neutral"},
           {"position", {0, 0, 45}},
           {"overrides", {{"NeutralCrowd", {{"crowdSize", kNeutral}}}}}}}}};
}

class ContactsOnTrackTest : public GameTest {};

TEST_F(ContactsOnTrackTest, ARunningCrowdLosesPersonsToTheEnemyAndGainsTheNeutralCrowd) {
    std::vector<int> enemySizes;
    // Subscribed before the game is made, so sizes reported during loading are caught too.
    JournalSubscription enemy = RunJournal::Subscribe([&](const JournalEntry& e) {
        if (e.kind == "crowdSize" && e.data.at("type") == "Enemy") enemySizes.push_back(e.data.at("size"));
    });
    TestGame game;
    RunReport report(game.GetRuntime());
    game.LoadScene(TrackLevel());
    // Records the state right after loading, so the series starts with the full crowd. This counts
    // as frame 0, which is why the loop starts at 1.
    report.AfterFrame();
    for (int frame = 1; frame < 16 * kFps; ++frame) {
        // The crowd stands for half a second before the start event.
        if (frame == 30) EventManager::GameStartEvent();
        game.Frame();
        report.AfterFrame();
    }
    const json crowd = report.ToJson(kFps)["crowd"];
    ASSERT_FALSE(crowd.empty());
    std::vector<int> sizes;
    for (const json& entry : crowd) sizes.push_back(entry["size"]);
    SCOPED_TRACE(::testing::Message() << "crowd series " << crowd.dump());

    EXPECT_EQ(sizes.front(), kPlayer);
    // The series falls while the enemy is met and rises once at the neutral crowd.
    std::size_t lowest = 0;
    // Stops at the first rise. For 12, 11, 10, 9, 8, 13 it leaves index 4, the entry holding 8.
    for (std::size_t i = 1; i < sizes.size() && sizes[i] <= sizes[i - 1]; ++i) lowest = i;
    EXPECT_EQ(sizes[lowest], kPlayer - kEnemy) << "one person lost per enemy person";
    // Without an entry after the low point, the check for gains below would pass without testing
    // anything.
    ASSERT_LT(lowest + 1, sizes.size()) << "the neutral crowd was reached";
    EXPECT_EQ(sizes.back(), kPlayer - kEnemy + kNeutral);
    for (std::size_t i = lowest + 1; i < sizes.size(); ++i) EXPECT_GT(sizes[i], sizes[i - 1]) << "only gains after";

    ASSERT_FALSE(enemySizes.empty());
    EXPECT_EQ(enemySizes.back(), 0) << "the enemy was cancelled to the last person";
    EXPECT_FALSE(game.CurrentScene().Find("Enemy")->ActiveSelf()) << "and ended";
    EXPECT_TRUE(game.CurrentScene().Find("Neutral")->GetComponent<NeutralCrowd>()->CrowdList().empty());
}

}  // namespace
}  // namespace herd::test
