#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "platform/physics/detail/TokenSet.h"

namespace herd::detail {
namespace {

// Tokens laid out as the heap lays out objects of one kind: one after another.
std::vector<LifeToken> Tokens(std::size_t n) { return std::vector<LifeToken>(n); }

TEST(TokenSet, InsertsOnceAndFindsWhatWentIn) {
    std::vector<LifeToken> tokens = Tokens(3);
    TokenSet set;
    EXPECT_FALSE(set.Contains(&tokens[0]));
    EXPECT_TRUE(set.Insert(&tokens[0]));
    EXPECT_FALSE(set.Insert(&tokens[0]));
    EXPECT_TRUE(set.Insert(&tokens[1]));
    EXPECT_TRUE(set.Contains(&tokens[1]));
    EXPECT_FALSE(set.Contains(&tokens[2]));
    EXPECT_EQ(set.Size(), 2u);
    set.Remove(&tokens[2]);  // not in: nothing changes
    EXPECT_EQ(set.Size(), 2u);
    set.Clear();
    EXPECT_EQ(set.Size(), 0u);
    EXPECT_FALSE(set.Contains(&tokens[0]));
    EXPECT_TRUE(set.Insert(&tokens[0]));
}

// Against std::set over long runs of inserts and removals, through several growths of
// the table: a removal that cut a probe run short would lose keys that are still in.
TEST(TokenSet, AgreesWithAnOrderedSetThroughGrowthAndRemovals) {
    std::vector<LifeToken> tokens = Tokens(5000);
    TokenSet set;
    std::set<const LifeToken*> model;
    std::mt19937 random(7);
    for (int round = 0; round < 40000; ++round) {
        const LifeToken* key = &tokens[random() % tokens.size()];
        if (random() % 3 == 0) {
            set.Remove(key);
            model.erase(key);
        } else {
            ASSERT_EQ(set.Insert(key), model.insert(key).second) << "round " << round;
        }
        ASSERT_EQ(set.Size(), model.size()) << "round " << round;
    }
    ASSERT_GT(model.size(), 1000u);
    for (const LifeToken& token : tokens) ASSERT_EQ(set.Contains(&token), model.count(&token) == 1);
    // Taken out one by one in any order, the set ends empty and finds nothing.
    std::vector<const LifeToken*> keys(model.begin(), model.end());
    std::shuffle(keys.begin(), keys.end(), random);
    for (const LifeToken* key : keys) {
        set.Remove(key);
        model.erase(key);
        ASSERT_EQ(set.Size(), model.size());
    }
    for (const LifeToken& token : tokens) ASSERT_FALSE(set.Contains(&token));
}

}  // namespace
}  // namespace herd::detail
