// The clicked-through adverts across starts, in "seenads.dat".

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/game_object.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "game/houseads/register_houseads_types.hpp"
#include "game/houseads/watched_ads_serializer.hpp"

namespace {

namespace fs = std::filesystem;

// Plays several starts of the game over one folder. Each Start builds a new world, so what one
// start knows of an earlier one can only have come through the file. Tests plant or read that file
// directly between starts.
class WatchedAds : public ::testing::Test {
protected:
    WatchedAds() {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() /
               ("springshot-seenads-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended without its destructor may have left under the same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine::RegisterCoreTypes(registry_);
        RegisterHouseadsTypes(registry_);
    }
    ~WatchedAds() override { fs::remove_all(dir_); }

    // A new start of the game: a fresh world and a store that reads the file.
    WatchedAdsSerializer& Start() {
        // The old world goes before the new one is built, as when the game quits. References
        // returned by an earlier Start are dead from here on.
        world_.reset();
        world_ = std::make_unique<engine::World>(registry_, engine::Project{},
                                                 engine::WorldOptions{.assetsRoot = dir_});
        // Must come before the component is added: the list is already loaded when Start returns,
        // without any frame having run.
        engine::Device::Of(*world_).SetPersistentDataPath(dir_);
        return *world_->CreateGameObject("Manager")->AddComponent<WatchedAdsSerializer>();
    }
    fs::path File() const { return dir_ / "seenads.dat"; }
    // A missing file gives an empty string.
    std::string FileText() const {
        std::ifstream in(File());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    engine::Registry registry_;
    // Declared after `registry_`, from which it is built, so it is destroyed first.
    std::unique_ptr<engine::World> world_;
};

TEST_F(WatchedAds, FirstStartKnowsNothingAndWritesNothing) {
    WatchedAdsSerializer& store = Start();
    EXPECT_FALSE(store.WasAdVisited("summer"));
    EXPECT_FALSE(store.WasAdVisited(""));
    // Asking about an advert must not create the file; only an addition does.
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(WatchedAds, NamesSurviveARestartExactlyAndCompactly) {
    Start().AddSeenAd("summer");
    world_->Frame();
    WatchedAdsSerializer& again = Start();
    EXPECT_TRUE(again.WasAdVisited("summer"));
    EXPECT_FALSE(again.WasAdVisited("Summer"));
    // Adding a known name again is not filtered out, so "summer" stands twice in the text below.
    again.AddSeenAd("summer");
    again.AddSeenAd("b");
    // No frame runs between the additions and this read, so AddSeenAd has to write the file before
    // it returns.
    EXPECT_EQ(FileText(), R"({"listOfVisitedAds":["summer","summer","b"]})");
}

TEST_F(WatchedAds, AFileThatIsNotARecordIsEmptyAndReplacedAtTheNextAddition) {
    // Text that is not JSON, items of the wrong type, a string in place of the list, and 100,000
    // unclosed brackets, which would exhaust the stack of a reader that recursed without a limit.
    for (const std::string& text :
         {std::string("garbage"), std::string(R"({"listOfVisitedAds": [1, 2]})"),
          std::string(R"({"listOfVisitedAds": "a"})"), std::string(100000, '[')}) {
        // The temporary stream closes at the end of this statement, so the whole text is in the
        // file before Start reads it.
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
    // The folder has to go first, since mkfifo fails on a path that exists.
    fs::remove_all(File());
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);  // would block a plain read forever
    EXPECT_TRUE(Start().visitedAds.listOfVisitedAds.empty());
}

// The file is held to the project's file limits: past one it is refused with one warning
// naming the file and where in it, the list starts empty and the game goes on.
TEST_F(WatchedAds, AFilePastAFileLimitIsLoggedOnceAndTheListStartsEmpty) {
    // The limits are shared by the whole process. This copies them before they are changed and
    // puts them back on every way out of the test, including an early return from a failed ASSERT.
    struct Restore {
        engine::JsonLimits saved = engine::JsonReadLimits();
        ~Restore() { engine::JsonReadLimits() = saved; }
    } restore;
    engine::JsonReadLimits().maxBytes = 100;
    engine::JsonReadLimits().maxDepth = 3;
    engine::JsonReadLimits().maxKeys = 2;
    engine::JsonReadLimits().maxItems = 3;
    struct Case {
        // `pointer` is the JSON path of the offending value, empty for the document as a whole.
        std::string text, pointer, message;
    };
    // Each text breaks one rule. In the third, the object is level 1 and the list level 2, so the
    // array at /0 is level 3 and the one at /0/0 is level 4, past the limit of 3. The fourth is
    // 126 bytes long. The last is within all limits but holds a number where a name belongs.
    const Case cases[] = {
        {R"({"listOfVisitedAds": ["a"], "b": 1, "c": 2})", "",
         "more than the limit of 2 keys in one object"},
        {R"({"listOfVisitedAds": ["a", "b", "c", "d"]})", "/listOfVisitedAds",
         "more than the limit of 3 items in one array"},
        {R"({"listOfVisitedAds": [[["a"]]]})", "/listOfVisitedAds/0/0",
         "nested deeper than the limit of 3 levels"},
        {R"({"listOfVisitedAds": [")" + std::string(100, 'a') + R"("]})", "",
         "larger than the limit of 100 bytes"},
        {R"({"listOfVisitedAds": ["a", 2]})", "/listOfVisitedAds/1",
         "expected a string, found an integer"},
    };
    for (const Case& c : cases) {
        std::ofstream(File(), std::ios::trunc) << c.text;
        // A new capture for each case, so the counts start from zero.
        engine::log::Capture log;
        WatchedAdsSerializer& store = Start();
        EXPECT_TRUE(store.visitedAds.listOfVisitedAds.empty()) << c.text;
        // Silent in play: one debug line, no warning or error.
        EXPECT_EQ(log.Count(engine::log::Level::Warning) + log.Count(engine::log::Level::Error), 0u)
            << c.text;
        ASSERT_EQ(log.Count(engine::log::Level::Debug), 1u) << c.text;
        // The log line shows the document itself as "/", while the exception checked further down
        // keeps the pointer empty.
        const std::string where = File().string() + ": " + (c.pointer.empty() ? "/" : c.pointer);
        EXPECT_EQ(log.Count(engine::log::Level::Debug, where + ": " + c.message), 1u)
            << log.entries().front().text;
        store.AddSeenAd("z");
        EXPECT_EQ(FileText(), R"({"listOfVisitedAds":["z"]})");
        try {
            // Called directly, the reader throws, whereas the component turned the same text into
            // a log line and an empty list. The second argument is only a label that comes back in
            // the error.
            WatchedAdsSerializer::Read(c.text, "seen", engine::JsonReadLimits());
            ADD_FAILURE() << "read: " << c.text;
        } catch (const engine::LoadError& e) {
            EXPECT_EQ(e.file, "seen");
            EXPECT_EQ(e.pointer, c.pointer);
            EXPECT_THAT(e.message, ::testing::HasSubstr(c.message));
        }
    }
    // Right at every limit the list still reads, and a first start logs nothing.
    std::ofstream(File(), std::ios::trunc) << R"({"listOfVisitedAds": ["a", "b", "c"], "x": [[]]})";
    engine::log::Capture log;
    // Two keys, three items and three levels, the innermost being the array inside "x", are still
    // accepted. The key "x" itself does no harm.
    EXPECT_EQ(Start().visitedAds.listOfVisitedAds, (std::vector<std::string>{"a", "b", "c"}));
    fs::remove(File());
    EXPECT_TRUE(Start().visitedAds.listOfVisitedAds.empty());
    // Covers both starts above: the accepted file and the missing one.
    EXPECT_EQ(log.Count(engine::log::Level::Debug), 0u);
}

}  // namespace
