#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "level/EndLevelFixture.h"
#include "support/RunHerdline.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

// Every small crowd that reaches the run ends the level, wherever across the track
// it arrives: persons in a lane whose blocks are used or in a gap between blocks run
// through to the closing piece, which takes them.
TEST(LevelEndArrivals, EveryArrivalEndsTheLevel) {
    constexpr int kBound = 60 * 20;  // 20 s: the run takes a few seconds at most
    std::vector<std::string> stuck;
    for (int size = 1; size <= 10; ++size) {
        for (float x : {-4.4f, -3.6f, -2.4f, -1.2f, -0.6f, 0.0f, 0.6f, 1.2f, 2.4f, 3.6f, 4.4f}) {
            TestGame game;
            game.LoadScene(KitRunLevel(size, x), "arrival.json");
            EventNames events;
            EventManager::GameStartEvent();
            int frame = 0;
            for (; frame < kBound && events.Count("OnWin") + events.Count("OnLose") == 0; ++frame) game.Frame();
            const bool crossed = events.Count("OnPlayingEndLevel") == 1;
            if (!crossed || events.Count("OnWin") != 1)
                stuck.push_back("size " + std::to_string(size) + " at x " + std::to_string(x) +
                                (crossed ? ": crossed, no win" : ": never crossed"));
        }
    }
    EXPECT_TRUE(stuck.empty()) << ::testing::PrintToString(stuck);
}

// A person the closing piece never sees holds the run open too: in this level-17 run
// one is pressed against a block already used and one was knocked beside the track;
// once the crowd has made no way for a while, they are given up and the level is won.
TEST(LevelEndArrivals, PersonsThatCanReachNothingAreGivenUp) {
    TempDir dir;
    const auto report = dir.Path() / "report.json";
    RunResult run = RunHerdline("sim --level 17 --autoplay --seed 8 --stop-on-result --frames 6000 --data-dir " +
                                dir.Path().string() + " --report " + report.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json r = ReadJson(report);
    EXPECT_EQ(r["result"], "won");
    EXPECT_LT(r["frames"].get<int>(), 4000) << "about 3 s after the crowd's last way made, not at the frame bound";
}

}  // namespace
}  // namespace herd::test
