/*
 * Checks random picks, shuffling and an index test on lists. The random tests seed the engine's
 * shared generator first, so a run repeats the same sequence and the limits on the counts give the
 * same verdict each time. Those limits are wide enough for chance but narrow enough to expose a
 * skewed method.
 */
#include "game/foundation/list_extension.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/random.hpp"

namespace {

TEST(ListExtension, GetRandomOfAnEmptyListIsNone) {
    EXPECT_EQ(ListExtension::GetRandom(std::vector<std::string>{}), "");
    EXPECT_EQ(ListExtension::GetRandom(std::vector<const int*>{}), nullptr);
    EXPECT_TRUE(ListExtension::GetRandom(std::vector<int>{}, 2).empty());
}

TEST(ListExtension, GetRandomPicksEveryEntryAboutEquallyOften) {
    engine::Random::InitState(11);
    const std::vector<char> list{'a', 'b', 'c'};
    std::map<char, int> seen;
    for (int i = 0; i < 3000; ++i)
        ++seen[ListExtension::GetRandom(list)];
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [entry, n] : seen) {
        // Each entry is expected 1000 times with a standard deviation of about 26, so the limits
        // lie nearly six deviations away.
        EXPECT_GT(n, 850) << entry;
        EXPECT_LT(n, 1150) << entry;
    }
}

TEST(ListExtension, GetRandomCountCoveringTheListGivesItInOrder) {
    engine::Random::InitState(3);
    const std::vector<int> list{4, 5, 6};
    // 3 equals the length and 5 exceeds it. In both cases the whole list comes back unshuffled,
    // with no padding.
    for (int count : {3, 5}) {
        EXPECT_EQ(ListExtension::GetRandom(list, count), list) << "count " << count;
    }
}

TEST(ListExtension, GetRandomCountGivesDistinctEntriesAndLeavesTheListAlone) {
    engine::Random::InitState(5);
    const std::vector<int> list{1, 2, 3, 4, 5};
    // A single round may well start with 1, about one time in five, so a change is required only
    // once over 50 rounds.
    bool leadChanged = false;
    for (int round = 0; round < 50; ++round) {
        std::vector<int> picked = ListExtension::GetRandom(list, 2);
        ASSERT_EQ(picked.size(), 2u);
        EXPECT_NE(picked[0], picked[1]);
        for (int v : picked)
            EXPECT_NE(std::find(list.begin(), list.end(), v), list.end());
        leadChanged |= picked[0] != 1;
    }
    EXPECT_TRUE(leadChanged) << "the picks are shuffled, not the first two";
    EXPECT_TRUE(ListExtension::GetRandom(list, 0).empty());
    // A negative count is treated like 0.
    EXPECT_TRUE(ListExtension::GetRandom(list, -1).empty());
}

TEST(ListExtension, ShuffleMakesEveryOrderEquallyLikely) {
    // A swap with any position (not only the ones ahead) would favour some orders by a tenth.
    engine::Random::InitState(7);
    std::map<std::vector<int>, int> orders;
    for (int i = 0; i < 12000; ++i) {
        // A new sorted list for each pass. Shuffling the previous result again would even out the
        // counts and hide a bias.
        std::vector<int> list{1, 2, 3};
        ListExtension::Shuffle(list);
        ++orders[list];
    }
    ASSERT_EQ(orders.size(), 6u);
    // 12000 / 6 = 2000 is expected for each order. Swapping with any position would give 4/27 or
    // 5/27 of the runs, about 1778 or 2222, both outside the limits.
    for (const auto& [order, n] : orders) {
        EXPECT_GT(n, 1850);
        EXPECT_LT(n, 2150);
    }
}

TEST(ListExtension, ShuffleOfShortListsChangesNothing) {
    std::vector<int> none;
    ListExtension::Shuffle(none);
    EXPECT_TRUE(none.empty());
    std::vector<int> one{9};
    ListExtension::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{9});
}

TEST(ListExtension, IsInRange) {
    const std::vector<int> list{1, 2, 3};
    const std::pair<int, bool> cases[] = {{-1, false}, {0, true}, {2, true}, {3, false}};
    for (const auto& [index, inRange] : cases) {
        EXPECT_EQ(ListExtension::IsInRange(list, index), inRange) << index;
    }
    // An empty list has no valid index, not even 0.
    EXPECT_FALSE(ListExtension::IsInRange(std::vector<int>{}, 0));
}

}  // namespace
