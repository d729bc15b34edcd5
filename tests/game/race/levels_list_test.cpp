// The level list: levels repeat in order past the end of the list, with the position and the
// pass that analytics reports; the list is read from its asset file.

#include "game/foundation/levels_list.hpp"

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "race_test_support.hpp"

namespace racetest {
namespace {

// Fills the list in memory, in the order given, so the arithmetic is tested without an asset file.
std::unique_ptr<LevelsList> ListOf(const std::vector<std::string>& scenes) {
    auto list = std::make_unique<LevelsList>();
    for (const std::string& scene : scenes)
        list->Levels.push_back(LevelData{scene});
    return list;
}

// levelId counts from 0, while index and loop count from 1. With n levels the index is levelId % n
// + 1 and the loop is levelId / n + 1.
struct LevelCase {
    int levelId;
    int index;
    int loop;
    const char* scene;
};

TEST(LevelsListTest, ThreeLevelsRepeatInOrder) {
    const auto list = ListOf({"scenes/a.json", "scenes/b.json", "scenes/c.json"});
    // For 7 the remainder by three is 1 and the quotient 2, which gives index 2 on pass 3. 299 is
    // 99 * 3 + 2, the last level of pass 100.
    const LevelCase cases[] = {
        {0, 1, 1, "scenes/a.json"}, {1, 2, 1, "scenes/b.json"}, {2, 3, 1, "scenes/c.json"},
        {3, 1, 2, "scenes/a.json"}, {7, 2, 3, "scenes/b.json"}, {299, 3, 100, "scenes/c.json"},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "levelId " << c.levelId);
        EXPECT_EQ(list->LevelIndex(c.levelId), c.index);
        EXPECT_EQ(list->LevelLoop(c.levelId), c.loop);
        EXPECT_EQ(list->GetLevel(c.levelId).LevelScene, c.scene);
    }
    // Comparing addresses shows that GetLevels hands out the list itself and not a copy.
    EXPECT_EQ(&list->GetLevels(), &list->Levels);
}

TEST(LevelsListTest, OneLevelIsPlayedEveryTimeOnANewPass) {
    const auto list = ListOf({"scenes/only.json"});
    // Every id leaves remainder 0 when divided by one, so the index stays 1 while the pass grows
    // with the id: 1000 is pass 1001.
    for (int levelId : {0, 1, 2, 5, 1000}) {
        SCOPED_TRACE(testing::Message() << "levelId " << levelId);
        EXPECT_EQ(list->GetLevel(levelId).LevelScene, "scenes/only.json");
        EXPECT_EQ(list->LevelIndex(levelId), 1);
        EXPECT_EQ(list->LevelLoop(levelId), levelId + 1);
    }
}

TEST(LevelsListTest, AnEmptyListIsLoggedAndPlaysNothing) {
    // Has to exist before the calls below, because it counts what is logged during its lifetime.
    engine::log::Capture log;
    const LevelsList list;
    EXPECT_EQ(list.GetLevel(4).LevelScene, "");
    // Index and loop start at 1 for a real level, so 0 can only mean that there is none.
    EXPECT_EQ(list.LevelIndex(4), 0);
    EXPECT_EQ(list.LevelLoop(4), 0);
    // One error from each of the three calls above.
    EXPECT_EQ(log.Count(engine::log::Level::Error, "empty"), 3u);
}

// In C++ -3 % 2 is -1, which would point before the start of the list, so a negative id has to be
// handled apart from the usual remainder. It counts as the very first level on the first pass.
TEST(LevelsListTest, ABrokenNegativeProgressPlaysTheFirstLevel) {
    const auto list = ListOf({"scenes/a.json", "scenes/b.json"});
    EXPECT_EQ(list->GetLevel(-3).LevelScene, "scenes/a.json");
    EXPECT_EQ(list->LevelIndex(-3), 1);
    EXPECT_EQ(list->LevelLoop(-3), 1);
}

class LevelsListAssetTest : public RaceWorld {};

TEST_F(LevelsListAssetTest, ReadFromItsAssetFileInOrder) {
    Write("levels/list.json", R"({"type": "LevelsList", "Levels": [
        {"LevelScene": "scenes/desert.json"}, {"LevelScene": "scenes/canyon.json"}]})");
    // The path is given with the "assets/" prefix here and without it further down. Both must lead
    // to the same object, which the shared_ptr comparison checks by address.
    std::shared_ptr<LevelsList> list = world->assets().Load<LevelsList>("assets/levels/list.json");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetLevels().size(), 2u);
    EXPECT_EQ(list->GetLevels()[0].LevelScene, "scenes/desert.json");
    EXPECT_EQ(list->GetLevels()[1].LevelScene, "scenes/canyon.json");
    EXPECT_EQ(list->GetLevel(3).LevelScene, "scenes/canyon.json");
    EXPECT_EQ(world->assets().Load<LevelsList>("levels/list.json"), list) << "loaded once, shared";
}

TEST_F(LevelsListAssetTest, AMisspelledFieldIsLoggedAndGivesNoList) {
    // The key should read "LevelScene". An unknown key is not skipped: it costs the whole list,
    // and the error names the key.
    Write("levels/list.json", R"({"type": "LevelsList", "Levels": [{"Scene": "scenes/a.json"}]})");
    engine::log::Capture log;
    EXPECT_EQ(world->assets().TryLoad<LevelsList>("levels/list.json"), nullptr);
    EXPECT_EQ(log.Count(engine::log::Level::Error, "Scene"), 1u);
}

TEST(ShippedLevelsListTest, PlaysTheTwentyLevelsInOrder) {
    // Built by hand over the real assets folder, since RaceWorld would give a scratch one. The
    // registry is declared first so that it outlives the world that is made from it.
    engine::Registry registry;
    engine::RegisterCoreTypes(registry);
    engine::RegisterPathTypes(registry);
    RegisterFoundationTypes(registry);
    RegisterRaceTypes(registry);
    engine::World world(registry, engine::Project{},
                        engine::WorldOptions{.assetsRoot = SPRINGSHOT_ASSETS});
    std::shared_ptr<LevelsList> list = world.assets().Load<LevelsList>("levels/levels_list.json");
    ASSERT_EQ(list->GetLevels().size(), 20u);
    for (int id = 0; id < 20; ++id) {
        const std::string scene = list->GetLevel(id).LevelScene;
        // Ids start at 0 and file names at 01, so id 0 is level_01 and id 19 is level_20.
        EXPECT_EQ(scene, fmt::format("scenes/levels/level_{:02d}.json", id + 1));
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(SPRINGSHOT_ASSETS) / scene));
    }
    EXPECT_EQ(list->GetLevel(20).LevelScene, "scenes/levels/level_01.json");  // and round again
}

}  // namespace
}  // namespace racetest
