/*
 * Follows the level number and the coin totals through the screens, from pre-game to play to the
 * win or lose screen. The saved level and coins are set before the scene loads, then clicks and
 * events move the game on and the labels are read back by path. The easing behind the counting
 * total is tested separately with fixed inputs.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "level/EndLevelManager.h"
#include "presentation/CoinTotalText.h"
#include "presentation/UIFixture.h"

namespace herd::test {
namespace {

const std::string kLevelNumber = kScreens + "Restricted/LevelPanel/LevelBar/LevelNumber";
const std::string kSavedCoins = kPreGame + "/Coins/SavedCoins";

class ScreenExtrasTest : public GameTest {
protected:
    // Settings go in before the load, so the labels are built from them. A failed ASSERT leaves
    // just this helper, and the calling test carries on.
    void Load(int level, int coins) {
        game.Settings().SetInt("CurrentLevel", level);
        game.Settings().SetInt("Coins", coins);
        game.LoadScene(ScreensLevel(12));
        ASSERT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
    }
    const std::string& Text(const std::string& path) { return TextAt(game, path).Text(); }
    bool Shown(const std::string& path) { return game.CurrentScene().Find(path)->ActiveInHierarchy(); }
    int Number(const std::string& path) { return std::stoi(Text(path)); }

    TestGame game;
};

TEST_F(ScreenExtrasTest, TheLevelNumberShowsDuringPlayAndOnBothEndScreens) {
    for (bool win : {true, false}) {
        Load(7, 0);
        EXPECT_EQ(Text(kLevelNumber), "LEVEL 7");
        ClickOn(game, kStartButton);
        EXPECT_TRUE(Shown(kLevelNumber)) << "during play";
        if (win) EventManager::WinEvent(); else EventManager::LoseEvent();
        game.Frame();
        EXPECT_TRUE(Shown(kLevelNumber)) << (win ? "on the win screen" : "on the lose screen");
        EXPECT_EQ(Text(kLevelNumber), "LEVEL 7");
    }
}

TEST_F(ScreenExtrasTest, TheWinTotalStartsAtTheSavedTotalAndCountsUpToTheNewOne) {
    Load(1, 100);
    EXPECT_TRUE(Shown(kSavedCoins)) << "the total, before play";
    EXPECT_EQ(Text(kSavedCoins), "100");
    ClickOn(game, kStartButton);
    EXPECT_FALSE(Shown(kSavedCoins)) << "goes with the pre-game screen";
    EndLevelManager::Instance->SetTotalMultiplierEarned(1.5f);
    EventManager::EndLevelPreparationsEndEvent();
    EventManager::WinEvent();  // 12 x 1.5 = 18 won
    EXPECT_EQ(Text(kTotalCoinText), "100") << "the saved total before the win";
    // The new total is saved at once on the win; the label alone lags behind.
    EXPECT_EQ(game.Settings().GetInt("Coins", 0), 118);
    game.Frames(30);
    EXPECT_EQ(Text(kTotalCoinText), "100") << "still, while the win sinks in";
    std::vector<int> seen;
    for (int i = 0; i < 150; ++i) {
        game.Frame();
        seen.push_back(Number(kTotalCoinText));
    }
    EXPECT_EQ(seen.back(), 118);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "it only counts up";
    // Counts frames, not distinct values: just 17 whole numbers lie between 100 and 118, so
    // passing 20 needs some to stay up for several frames.
    const int between = static_cast<int>(std::count_if(seen.begin(), seen.end(), [](int v) { return v > 100 && v < 118; }));
    EXPECT_GT(between, 20) << "the player sees it count";
}

TEST(CountUpValue, EasesFromTheOldTotalToTheNew) {
    struct Case {
        int from, to;
        float t;
        int expected;
    };
    // The ease is fast first, then slow: halfway from 0 to 1000 gives 1 - 0.5 cubed = 0.875, so
    // 875. Times outside 0 to 1 give the nearer end.
    const Case cases[] = {{100, 118, 0.0f, 100}, {100, 118, 1.0f, 118}, {100, 118, 2.0f, 118},
                          {100, 118, -1.0f, 100}, {0, 1000, 0.5f, 875}, {5, 5, 0.5f, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(CountUpValue(c.from, c.to, c.t), c.expected) << c.from << " to " << c.to << " at " << c.t;
}

}  // namespace
}  // namespace herd::test
