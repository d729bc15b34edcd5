// The analytics fan-out and its two listeners, over the metrics and social SDK stand-ins.

#include "game/analytics/analytics_controller.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "game/analytics/analytics_listeners_compact.hpp"
#include "game/analytics/metrics_analytics_listener.hpp"
#include "game/analytics/register_analytics_types.hpp"
#include "game/analytics/social_analytics_listener.hpp"
#include "game/analytics/social_sdk_controller.hpp"
#include "sdk/metrics/metrics.hpp"
#include "sdk/social/social.hpp"

namespace {

using CustomAnalytics::AnalyticsController;
using CustomAnalytics::AnalyticsListenersCompact;

// Follows analytics events from the static calls of AnalyticsController to the records the two
// SDKs write, one JSON object a line, under the scratch data folder. A fixture test first calls
// Start, which writes the settings and makes the world; the SDK accessors dereference that world,
// so they can't be used earlier. Tests that need the social SDK running then call StartSocial,
// while others add its controller themselves to watch the start. The listener list is checked
// alone, without a world, through recorders that share one vector.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    // A missing file gives an empty list, just as an empty file does, so a test that cares about
    // the difference has to ask the file system.
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class AnalyticsTest : public ::testing::Test {
protected:
    // The process id and the test's name keep test processes running side by side out of each
    // other's files. The world is not made here, because its settings depend on the delay given to
    // Start.
    AnalyticsTest() {
        engine::RegisterCoreTypes(registry);
        RegisterAnalyticsTypes(registry);
        root = std::filesystem::temp_directory_path() /
               ("springshot_analytics_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so an earlier run may have left a folder of this
        // name, and old lines in it would spoil the exact comparisons.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "assets" / "settings");
        std::filesystem::create_directories(root / "data");
    }
    // The world goes first, so nothing in it is still using the folder when that is deleted. The
    // error_code overload reports a failed removal without throwing, since an exception leaving a
    // destructor would end the whole test program.
    ~AnalyticsTest() override {
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void Start(double socialDelay) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement, and
        // the settings are complete on disk before the world is made.
        std::ofstream(root / "assets" / "settings" / "social_sdk.json")
            << "{\"type\": \"SocialSdkSettings\", \"startDelay\": " << socialDelay << "}";
        world = std::make_unique<engine::World>(
            registry, engine::Project{}, engine::WorldOptions{.assetsRoot = root / "assets"});
        // Sends the SDKs' output to the scratch folder; it has to come before the first event, or
        // the files would not be where the tests read them.
        engine::Device::Of(*world).SetPersistentDataPath(root / "data");
    }
    // Starts the social SDK and waits for it.
    void StartSocial() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on without the step below.
        world->CreateGameObject("Social")->AddComponent<SocialSdkController>();
        ASSERT_TRUE(Social().WaitUntilInitialized(5.0));
        // The completion is handed over on the main thread, so the controller hears of it only
        // once the world steps.
        world->Step(1.0 / 60.0);
    }
    sdk::social::Social& Social() { return sdk::social::Social::Of(*world); }
    sdk::metrics::Metrics& Metrics() { return sdk::metrics::Metrics::Of(*world); }

    // Declared before the world, which is built from it, so that it is also destroyed after it.
    engine::Registry registry;
    std::filesystem::path root;
    std::unique_ptr<engine::World> world;
};

// A listener that writes what it is given into a shared record.
class Recorder : public CustomAnalytics::IAnalyticsListener {
public:
    // Only a reference to the record is kept, so the vector has to outlive the recorder; tests
    // declare it first.
    Recorder(std::string name, std::vector<std::string>& record) : name_(name), record_(record) {}
    void OnAdAvailabilityCheck(const std::string& a, const std::string& p, const std::string& r,
                               bool c) override {
        record_.push_back(name_ + " available " + a + " " + p + " " + r + (c ? " on" : " off"));
    }
    void OnVideoAdStared(const std::string& a, const std::string&, const std::string&,
                         bool) override {
        record_.push_back(name_ + " started " + a);
    }
    void OnVideoAdWatched(const std::string& a, const std::string&, const std::string&,
                          bool) override {
        record_.push_back(name_ + " watched " + a);
    }
    void OnLevelStart(int n, const std::string&, int, const std::string&, int, bool,
                      const std::string&, const std::string&) override {
        record_.push_back(name_ + " start " + std::to_string(n));
    }
    // Keeps just the number and the result, enough to tell events apart: level 3 won becomes "a
    // finish 3 win".
    void OnLevelFinished(int n, const std::string&, int, const std::string&, int, bool,
                         const std::string&, const std::string&, const std::string& result, float,
                         float, int) override {
        record_.push_back(name_ + " finish " + std::to_string(n) + " " + result);
    }
    void OnStatisticsUpgrade(const std::string& s) override {
        record_.push_back(name_ + " statistics " + s);
    }

private:
    std::string name_;
    std::vector<std::string>& record_;
};

// Recorder a is added on both sides of b, so the order a, b, a can come only from the order of
// addition. Two events to three entries give six lines, and all three entries hear the first event
// before the second goes out.
TEST(AnalyticsListenersCompactTest, EveryEventReachesEachMemberInOrderOfAddition) {
    std::vector<std::string> record;
    AnalyticsListenersCompact compact;
    auto a = std::make_shared<Recorder>("a", record);
    compact.AddListener(a);
    compact.AddListener(nullptr);
    compact.AddListener(std::make_shared<Recorder>("b", record));
    compact.AddListener(a);
    EXPECT_EQ(compact.Count(), 3u) << "null is ignored, a repeat is kept";
    compact.OnAdAvailabilityCheck("rewarded", "skin_unlocked", "success", false);
    compact.OnLevelFinished(3, "level_3", 8, "normal", 2, false, "normal", "classic", "win", 12.0f,
                            100.0f, 0);
    const std::vector<std::string> expected{"a available rewarded skin_unlocked success off",
                                            "b available rewarded skin_unlocked success off",
                                            "a available rewarded skin_unlocked success off",
                                            "a finish 3 win",
                                            "b finish 3 win",
                                            "a finish 3 win"};
    EXPECT_EQ(record, expected);
}

TEST_F(AnalyticsTest, ALevelStartReachesBothSdksTheSocialOneFirst) {
    Start(0.0);
    StartSocial();
    // Both handlers append to this one list, which is what makes the order between the two SDKs
    // visible.
    std::vector<std::string> order;
    Social().onLogged.Register(
        this, this, [&](const sdk::RecordedEvent& e) { order.push_back("social " + e.name); });
    Metrics().onReported.Register(
        this, this, [&](const sdk::RecordedEvent& e) { order.push_back("metrics " + e.name); });
    // The first call of the run makes the listeners and is delivered.
    AnalyticsController::OnLevelStart(3, "level_3", 8, "normal", 2, false, "normal", "classic");
    EXPECT_EQ(order, (std::vector<std::string>{"social level_start", "metrics level_start"}));
    // The social record has a single parameter, and its 8 is the third argument, the one metrics
    // reports as level_count, not the level number 3.
    EXPECT_EQ(Lines(root / "data" / "social.jsonl"),
              std::vector<std::string>{R"({"name":"level_start","params":{"LevelId":8}})"});
    // Metrics gets all eight arguments in the order of the call. The comparison is of raw text, so
    // a change in key order or number format fails it too.
    EXPECT_EQ(Lines(root / "data" / "metrics.jsonl"),
              std::vector<std::string>{
                  R"({"name":"level_start","params":{"level_number":3,"level_name":"level_3",)"
                  R"("level_count":8,"level_diff":"normal","level_loop":2,"level_random":false,)"
                  R"("level_type":"normal","game_mode":"classic"}})"});
    EXPECT_EQ(Metrics().bufferedCount(), 0u) << "sent at once";
}

// A delay of 30 seconds is far beyond the single step taken here, so the social SDK stays
// unstarted throughout although its controller exists.
TEST_F(AnalyticsTest, BeforeTheSocialSdkHasStartedOnlyTheMetricsSdkHearsOfIt) {
    Start(30.0);
    world->CreateGameObject("Social")->AddComponent<SocialSdkController>();
    AnalyticsController::OnLevelStart(1, "level_1", 1, "normal", 1, false, "normal", "classic");
    AnalyticsController::OnVideoAdWatched("interstitial", "level_finish", "watched", true);
    world->Step(1.0 / 60.0);
    EXPECT_FALSE(Social().IsInitialized());
    EXPECT_TRUE(Social().logged().empty()) << "dropped, not queued";
    EXPECT_FALSE(std::filesystem::exists(root / "data" / "social.jsonl"));
    // Both calls arrived, so a social SDK that isn't ready holds nothing back from metrics.
    EXPECT_EQ(Metrics().reported().size(), 2u);
    EXPECT_EQ(Social().activations(), 0);
}

// Calls the five events once each with the social SDK running and compares both files whole, so a
// missing, extra or reordered record fails. The connection flag is varied to show that it is
// passed on, not fixed.
TEST_F(AnalyticsTest, EveryEventHasItsNameKeysAndTypes) {
    Start(0.0);
    StartSocial();
    AnalyticsController::OnAdAvailabilityCheck("interstitial", "level_finish", "not_avaible", true);
    AnalyticsController::OnVideoAdStared("rewarded", "skin_unlocked", "success", false);
    AnalyticsController::OnVideoAdWatched("rewarded", "skin_unlocked", "watched", true);
    // The floats 12 and 100 are written as 12.0 and 100.0, while the integer 0 at the end stays 0.
    AnalyticsController::OnLevelFinished(3, "level_3", 8, "normal", 2, false, "normal", "classic",
                                         "win", 12.0f, 100.0f, 0);
    AnalyticsController::OnStatisticsUpgrade("speed");
    const std::vector<std::string> metrics{
        R"({"name":"video_ads_available","params":{"ad_type":"interstitial",)"
        R"("placement":"level_finish","result":"not_avaible","connection":true}})",
        R"({"name":"video_ads_started","params":{"ad_type":"rewarded",)"
        R"("placement":"skin_unlocked","result":"success","connection":false}})",
        R"({"name":"video_ads_watch","params":{"ad_type":"rewarded",)"
        R"("placement":"skin_unlocked","result":"watched","connection":true}})",
        R"({"name":"level_finish","params":{"level_number":3,"level_name":"level_3",)"
        R"("level_count":8,"level_diff":"normal","level_loop":2,"level_random":false,)"
        R"("level_type":"normal","game_mode":"classic","result":"win","time":12.0,)"
        R"("progress":100.0,"continue":0}})",
        R"({"name":"statistics_upgrade","params":{"statistics":"speed"}})"};
    EXPECT_EQ(Lines(root / "data" / "metrics.jsonl"), metrics);
    // Differs from the metrics list only in level_finish, where twelve parameters shrink to
    // LevelId.
    const std::vector<std::string> social{
        R"({"name":"video_ads_available","params":{"ad_type":"interstitial",)"
        R"("placement":"level_finish","result":"not_avaible","connection":true}})",
        R"({"name":"video_ads_started","params":{"ad_type":"rewarded",)"
        R"("placement":"skin_unlocked","result":"success","connection":false}})",
        R"({"name":"video_ads_watch","params":{"ad_type":"rewarded",)"
        R"("placement":"skin_unlocked","result":"watched","connection":true}})",
        R"({"name":"level_finish","params":{"LevelId":8}})",
        R"({"name":"statistics_upgrade","params":{"statistics":"speed"}})"};
    EXPECT_EQ(Lines(root / "data" / "social.jsonl"), social);
}

// The count runs 0 before the completion is delivered, 1 after the step, still 1 after the pause,
// and 3 after two resumes.
TEST_F(AnalyticsTest, TheSocialSdkIsActivatedOnStartAndOnEveryResumeButNotOnAPause) {
    Start(0.0);
    auto* controller = world->CreateGameObject("Social")->AddComponent<SocialSdkController>();
    // Checked before any step, so the object is already in the scene that outlives scene loads
    // once the component has been added.
    EXPECT_EQ(controller->gameObject().scene(), &world->dontDestroyOnLoadScene());
    ASSERT_TRUE(Social().WaitUntilInitialized(5.0));
    EXPECT_EQ(Social().activations(), 0) << "the completion comes back on the main thread";
    world->Step(1.0 / 60.0);
    EXPECT_EQ(Social().activations(), 1);
    controller->OnApplicationPause(true);
    EXPECT_EQ(Social().activations(), 1);
    controller->OnApplicationPause(false);
    // A second resume with no pause between still counts, as the controller doesn't filter
    // repeats.
    controller->OnApplicationPause(false);
    EXPECT_EQ(Social().activations(), 3);
}

// The world's clock moves only by the steps: 30 of 1/60 s make 0.5 s, and 31 more make 61/60 s,
// just past the delay of 1 s.
TEST_F(AnalyticsTest, OnASimulatedClockTheSocialStartTakesItsDelayOnThatClock) {
    Start(1.0);
    world->CreateGameObject("Social")->AddComponent<SocialSdkController>();
    // Real time passes here with no step, and must not bring the start nearer.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int i = 0; i < 30; ++i)
        world->Step(1.0 / 60.0);
    EXPECT_FALSE(Social().IsInitialized()) << "half a second of the run's clock";
    // One step more than the 30 that would make a full second, so rounding in the summed sixtieths
    // can't leave the clock just short.
    for (int i = 0; i < 31; ++i)
        world->Step(1.0 / 60.0);
    EXPECT_TRUE(Social().IsInitialized()) << "at one second, however fast the machine";
    // Being initialized is not yet being activated: the completion needs a step to reach the
    // controller.
    world->Step(1.0 / 60.0);
    EXPECT_EQ(Social().activations(), 1);
}

}  // namespace
