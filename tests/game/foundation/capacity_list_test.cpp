/*
 * Exercises a list that takes a new item first and then, when it holds more than its capacity,
 * drops one entry from the front. Contents are compared as whole vectors through Entries, so order
 * counts as well as membership. The later tests change the storage directly, or pass bad indices,
 * to pin down what happens away from the plain Add path.
 */
#include "game/foundation/capacity_list.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<int> Entries(const CapacityList<int>& list) {
    return {list.begin(), list.end()};
}

TEST(CapacityList, KeepsTheNewestEntriesOnceFull) {
    CapacityList<int> list(3);
    for (int i = 1; i <= 4; ++i)
        list.Add(i);
    EXPECT_EQ(Entries(list), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Capacity(), 3);
    EXPECT_EQ(list.First(), 2);
    EXPECT_EQ(list.Last(), 4);
    EXPECT_FALSE(list.IsReadOnly());
}

TEST(CapacityList, InsertingIntoAFullListDropsEntryZeroAfterTheInsert) {
    struct Case {
        int index;
        std::vector<int> expected;
    };
    // With 1, 2, 3 in a full list, inserting 9 at 1 first gives 1, 9, 2, 3 and then loses the 1.
    // Index 3 equals the count and appends.
    const Case cases[] = {
        {0, {1, 2, 3}},  // the inserted item is entry 0 and goes at once
        {1, {9, 2, 3}},
        {3, {2, 3, 9}},
    };
    for (const Case& c : cases) {
        CapacityList<int> list(3);
        for (int i = 1; i <= 3; ++i)
            list.Add(i);
        list.Insert(c.index, 9);
        EXPECT_EQ(Entries(list), c.expected) << "insert at " << c.index;
    }
}

TEST(CapacityList, CapacityZeroDropsEveryItemAtOnce) {
    CapacityList<std::string> list(0);
    list.Add("a");
    list.Insert(0, "b");
    EXPECT_EQ(list.Count(), 0);
    // An empty list answers First and Last with a default value and does not throw.
    EXPECT_EQ(list.First(), "");
    EXPECT_EQ(list.Last(), "");
}

TEST(CapacityList, AListMadeLongerFromOutsideShrinksOneEntryPerAdd) {
    CapacityList<int> list(2);
    // SetList does not trim, so four entries stand in a list of capacity 2. Add(5) makes five and
    // drops only one.
    list.SetList({1, 2, 3, 4});
    list.Add(5);
    EXPECT_EQ(Entries(list), (std::vector<int>{2, 3, 4, 5}));
    // Writing through List() skips the drop, so the next Add goes from five entries to six and
    // back to five.
    list.List().push_back(6);
    list.Add(7);
    EXPECT_EQ(Entries(list), (std::vector<int>{3, 4, 5, 6, 7}));
}

TEST(CapacityList, ListOperationsPassToTheEntries) {
    CapacityList<int> list(4);
    for (int v : {5, 6, 7})
        list.Add(v);
    list[1] = 60;
    EXPECT_EQ(list.IndexOf(60), 1);
    EXPECT_EQ(list.IndexOf(6), -1);
    EXPECT_TRUE(list.Contains(7));
    // The entries are now 5, 60, 7. Both 60 and 7 match, and the first in list order is returned.
    EXPECT_EQ(list.Find([](int v) { return v > 6; }), 60);
    EXPECT_EQ(list.Find([](int v) { return v > 100; }), 0) << "a default value when none matches";
    EXPECT_TRUE(list.Remove(5));
    EXPECT_FALSE(list.Remove(5));
    list.RemoveAt(1);
    EXPECT_EQ(Entries(list), (std::vector<int>{60}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(CapacityList, BadIndicesAndCopyToThrow) {
    CapacityList<int> list(2);
    list.Add(1);
    EXPECT_THROW(list[1], std::out_of_range);
    EXPECT_THROW(list[-1], std::out_of_range);
    EXPECT_THROW(list.RemoveAt(3), std::out_of_range);
    EXPECT_THROW(list.Insert(2, 0), std::out_of_range);
    int target[2] = {};
    // The target has room for the one entry, so the throw does not come from a lack of space.
    EXPECT_THROW(list.CopyTo(target, 0), std::logic_error);
    EXPECT_EQ(Entries(list), (std::vector<int>{1})) << "failed calls change nothing";
}

}  // namespace
