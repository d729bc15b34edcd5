// The clicked-through adverts across starts, in "seenads.dat".

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "game/houseads/register_houseads_types.hpp"
#include "game/houseads/watched_ads_serializer.hpp"

namespace {

namespace fs = std::filesystem;

class WatchedAds : public ::testing::Test {
protected:
    WatchedAds() {
        dir_ = fs::temp_directory_path() /
               ("springshot-seenads-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine::RegisterCoreTypes(registry_);
        RegisterHouseadsTypes(registry_);
    }
    ~WatchedAds() override { fs::remove_all(dir_); }

    // A new start of the game: a fresh world and a store that reads the file.
    WatchedAdsSerializer& Start() {
        world_.reset();
        world_ = std::make_unique<engine::World>(registry_, engine::Project{},
                                                 engine::WorldOptions{.assetsRoot = dir_});
        engine::Device::Of(*world_).SetPersistentDataPath(dir_);
        return *world_->CreateGameObject("Manager")->AddComponent<WatchedAdsSerializer>();
    }
    fs::path File() const { return dir_ / "seenads.dat"; }
    std::string FileText() const {
        std::ifstream in(File());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
};

TEST_F(WatchedAds, FirstStartKnowsNothingAndWritesNothing) {
    WatchedAdsSerializer& store = Start();
    EXPECT_FALSE(store.WasAdVisited("summer"));
    EXPECT_FALSE(store.WasAdVisited(""));
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(WatchedAds, NamesSurviveARestartExactlyAndCompactly) {
    Start().AddSeenAd("summer");
    world_->Frame();
    WatchedAdsSerializer& again = Start();
    EXPECT_TRUE(again.WasAdVisited("summer"));
    EXPECT_FALSE(again.WasAdVisited("Summer"));
    again.AddSeenAd("summer");
    again.AddSeenAd("b");
    EXPECT_EQ(FileText(), R"({"listOfVisitedAds":["summer","summer","b"]})");
}

TEST_F(WatchedAds, AFileThatIsNotARecordIsEmptyAndReplacedAtTheNextAddition) {
    for (const std::string& text :
         {std::string("garbage"), std::string(R"({"listOfVisitedAds": [1, 2]})"),
          std::string(R"({"listOfVisitedAds": "a"})"), std::string(100000, '[')}) {
        std::ofstream(File(), std::ios::trunc) << text;
        WatchedAdsSerializer& store = Start();
        EXPECT_TRUE(store.visitedAds.listOfVisitedAds.empty()) << text.substr(0, 30);
        store.AddSeenAd("a");
        EXPECT_EQ(FileText(), R"({"listOfVisitedAds":["a"]})");
    }
}

TEST_F(WatchedAds, OnlyARegularFileIsRead) {
    fs::create_directories(File());  // a folder where the file should be
    EXPECT_TRUE(Start().visitedAds.listOfVisitedAds.empty());
    fs::remove_all(File());
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);  // would block a plain read forever
    EXPECT_TRUE(Start().visitedAds.listOfVisitedAds.empty());
}

}  // namespace
