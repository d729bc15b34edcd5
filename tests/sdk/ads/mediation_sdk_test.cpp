// The sandbox mediation SDK on its own: its authored settings, loads and shows that fail as a
// phone's do, and the banner's worker thread.

#include "sdk/ads/mediation_sdk.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "sdk/ads/sandbox_settings.hpp"
#include "support/wait.hpp"

namespace {

using engine::log::Level;
using sdk::ads::AdKind;
using sdk::ads::MediationSdk;

// Drives one MediationSdk through a real engine world. The fixture can write a settings file,
// Start builds the world over that folder, and Frames steps it so that delays run out and queued
// callbacks arrive. Tests of loads and shows replace the settings through Configure, then go
// through start, load and show with steps between them, checking callbacks, showing() and the
// world's pause state. The banner test waits on real time instead, because its loads arrive
// without a frame being stepped. The form checks at the end are static and need no world.
constexpr const char* kUnit = "0123456789abcdef";

class MediationSdkTest : public ::testing::Test {
protected:
    // Prepares the registry and an empty settings folder but no world, so a test can still write
    // its settings before it calls Start.
    MediationSdkTest() {
        engine::RegisterCoreTypes(registry);
        // This name must stay equal to the "type" that WriteSettings puts in the file.
        registry.Register<sdk::ads::SandboxSettings>("SandboxAdsSettings");
        root = std::filesystem::temp_directory_path() /
               ("springshot_sdk_ads_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A parameterised test's name has a slash in it, so root can be more than one level deep
        // and all of its levels have to be made.
        std::filesystem::create_directories(root / "settings");
    }
    ~MediationSdkTest() override {
        // The world goes before the folder it was given as its assets root.
        world.reset();
        // With an error code remove_all reports failure instead of throwing; an exception leaving
        // a destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // Takes bare JSON members without braces: "seed": 9 becomes {"type": "SandboxAdsSettings",
    // "seed": 9}, and an empty string drops the comma too. The stream is a temporary, so the file
    // is closed and complete when this returns.
    void WriteSettings(const std::string& fields) {
        std::ofstream(root / "settings" / "sandbox_ads.json")
            << R"({"type": "SandboxAdsSettings")" << (fields.empty() ? "" : ", ") << fields << "}";
    }
    // Builds the world on the test's folder and hands back that world's SDK. A second call would
    // replace the world, so a reference from the first must not be used after it.
    MediationSdk& Start() {
        world = std::make_unique<engine::World>(registry, engine::Project{},
                                                engine::WorldOptions{.assetsRoot = root});
        return MediationSdk::Of(*world);
    }
    // With no start delay and no load latency, one step after InitializeSdk or a load is enough
    // for it to finish. The other fields keep their defaults.
    sdk::ads::SandboxNetwork Instant() {
        sdk::ads::SandboxNetwork n;
        n.initializationDelay = 0.0;
        n.loadLatency = 0.0;
        return n;
    }
    // Each step is a sixtieth of a second, so Frames(60) is about one second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(1.0 / 60.0);
    }

    // Declared before the world, which is built from it, so that it is also destroyed after it.
    engine::Registry registry;
    std::filesystem::path root;
    std::unique_ptr<engine::World> world;
};

TEST_F(MediationSdkTest, TheAuthoredSettingsAreRead) {
    WriteSettings(R"("loadLatency": 2.5, "fillRate": 0.25, "errorCodes": [7, 8], "seed": 9)");
    const sdk::ads::SandboxNetwork& s = Start().settings();
    EXPECT_DOUBLE_EQ(s.loadLatency, 2.5);
    EXPECT_DOUBLE_EQ(s.fillRate, 0.25);
    EXPECT_EQ(s.errorCodes, (std::vector<int>{7, 8}));
    EXPECT_EQ(s.seed, 9);
    EXPECT_DOUBLE_EQ(s.bannerRefreshPeriod, 30.0) << "unwritten fields keep their defaults";
}

struct BadSetting {
    const char* name;
    std::string fields;
    const char* logged;
    // What the settings hold afterwards. A number out of range goes to the nearest limit (1.5 to
    // 1.0, -0.5 to 0.0, a period of 0 to 0.05); a value of the wrong type leaves the default.
    double fillRate, bannerRefreshPeriod;
};

class BadSettingTest : public MediationSdkTest, public ::testing::WithParamInterface<BadSetting> {};

TEST_P(BadSettingTest, IsLoggedOnceWithTheFileAndTheNetworkStillWorks) {
    const BadSetting& c = GetParam();
    WriteSettings(c.fields);
    // The capture has to exist before Start, or errors logged while the settings are read would be
    // missed.
    engine::log::Capture log;
    const sdk::ads::SandboxNetwork& s = Start().settings();
    // With one error in total, the two counts below must match that same message, so it names both
    // the file and the field.
    EXPECT_EQ(log.Count(Level::Error), 1u);
    EXPECT_EQ(log.Count(Level::Error, "settings/sandbox_ads.json"), 1u);
    EXPECT_EQ(log.Count(Level::Error, c.logged), 1u);
    EXPECT_DOUBLE_EQ(s.fillRate, c.fillRate);
    EXPECT_DOUBLE_EQ(s.bannerRefreshPeriod, c.bannerRefreshPeriod);
}

// The case names become part of the test names, where gtest takes only letters, digits and
// underscores, and each must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSettingTest,
    ::testing::Values(BadSetting{"ChanceAboveOne", R"("fillRate": 1.5)", "/fillRate", 1.0, 30.0},
                      BadSetting{"NegativeChance", R"("fillRate": -0.5)", "/fillRate", 0.0, 30.0},
                      BadSetting{"RefreshTooFast", R"("bannerRefreshPeriod": 0)",
                                 "/bannerRefreshPeriod", 1.0, 0.05},
                      BadSetting{"EmptyErrorCodes", R"("errorCodes": [])", "/errorCodes", 1.0,
                                 30.0},
                      BadSetting{"WrongType", R"("fillRate": "often")", "/fillRate", 1.0, 30.0},
                      BadSetting{"UnknownField", R"("fill": 0.5)", "fill", 1.0, 30.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediationSdkTest, LoadsBeforeTheStartFailAndTheStartTakesItsDelay) {
    MediationSdk& sdk = Start();
    sdk::ads::SandboxNetwork n = Instant();
    n.initializationDelay = 1.0;
    sdk.Configure(n);
    std::vector<int> failures;
    sdk.Interstitial.OnAdLoadFailedEvent.Register(
        this, this,
        [&](const std::string&, const sdk::ads::ErrorInfo& e) { failures.push_back(e.code); });
    int started = 0;
    sdk.OnSdkInitializedEvent.Register(this, this,
                                       [&](const sdk::ads::SdkConfiguration&) { ++started; });
    sdk.LoadInterstitial(kUnit);
    // 86 characters is the length FormTest expects of a key.
    sdk.SetSdkKey(std::string(86, 'k'));
    sdk.InitializeSdk();
    sdk.InitializeSdk();
    // Two frames are a thirtieth of a second: enough to deliver the early load's failure, far
    // short of the one second start.
    Frames(2);
    EXPECT_EQ(failures, std::vector<int>{-1});
    EXPECT_FALSE(sdk.IsInitialized());
    // Makes 62 frames in all, about 1.03 seconds, just past the delay of 1.0.
    Frames(60);
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(started, 1) << "a second start changes nothing";
    sdk.LoadInterstitial(kUnit);
    Frames(1);
    EXPECT_TRUE(sdk.IsInterstitialReady(kUnit));
    EXPECT_FALSE(sdk.IsRewardedAdReady(kUnit)) << "readiness is per kind";
}

TEST_F(MediationSdkTest, AShowWithoutAnAdvertOrOverAnotherFailsToDisplayOnTheNextPump) {
    MediationSdk& sdk = Start();
    sdk.Configure(Instant());
    sdk.InitializeSdk();
    Frames(1);
    sdk.LoadRewardedAd(kUnit);
    Frames(1);
    std::vector<std::string> seen;
    // Makes a handler that notes the kind and the error code. The kind is captured by value
    // because it is a parameter of this lambda and is gone once the handler is returned; the list
    // is shared by reference.
    auto failed = [&](const char* kind) {
        return
            [&, kind](const std::string&, const sdk::ads::ErrorInfo& e, const sdk::ads::AdInfo&) {
                seen.push_back(std::string(kind) + " " + std::to_string(e.code));
            };
    };
    sdk.Interstitial.OnAdDisplayFailedEvent.Register(this, this, failed("interstitial"));
    sdk.Rewarded.OnAdDisplayFailedEvent.Register(this, this, failed("rewarded"));
    // Only a rewarded advert was loaded, so this show has nothing to display and gives -24.
    sdk.ShowInterstitial(kUnit);
    EXPECT_TRUE(seen.empty()) << "reported from the pump, not from inside the call";
    Frames(1);
    sdk.ShowRewardedAd(kUnit);
    ASSERT_NE(sdk.showing(), nullptr);
    // The first rewarded advert is still up, so this one is refused with -23.
    sdk.ShowRewardedAd(kUnit);
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"interstitial -24", "rewarded -23"}));
}

// A full-screen advert takes the app off the screen, as a phone's advert screen does: the world
// is paused while it is up, game time stands still beneath it, and its own clock runs on real
// time to its close (by itself where nobody can close it, by the close button in a window).
struct CoverCase {
    const char* what;
    AdKind kind;
    bool interactive;
    // Brackets the closing time. An advert that closes by itself is still up after framesUp - 1
    // frames and gone two frames later: 300 means about 5 seconds, 900 about 15. In the
    // interactive case it is the point where closing must already be allowed, 181 frames or just
    // over 3 seconds.
    int framesUp;  // at 60 frames a second
};

class AdvertCoverTest : public MediationSdkTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(AdvertCoverTest, TheAppIsPausedWhileAFullScreenAdvertIsUp) {
    const CoverCase& c = GetParam();
    MediationSdk& sdk = Start();
    sdk.Configure(Instant());
    sdk.SetInteractive(c.interactive);
    sdk.InitializeSdk();
    Frames(1);
    c.kind == AdKind::Interstitial ? sdk.LoadInterstitial(kUnit) : sdk.LoadRewardedAd(kUnit);
    Frames(1);
    c.kind == AdKind::Interstitial ? sdk.ShowInterstitial(kUnit) : sdk.ShowRewardedAd(kUnit);
    ASSERT_NE(sdk.showing(), nullptr);
    EXPECT_TRUE(world->applicationPaused());
    // Compared exactly further down, since paused game time must not move at all.
    const double time = world->time().time;
    Frames(c.framesUp - 1);
    EXPECT_TRUE(world->applicationPaused());
    EXPECT_EQ(world->time().time, time) << "no game time under the advert";
    if (c.interactive) {
        // Closing takes effect inside the call: the checks below run with no further frame.
        ASSERT_TRUE(sdk.CloseShowing()) << "closable by now on real time";
    } else {
        Frames(2);
    }
    EXPECT_EQ(sdk.showing(), nullptr);
    EXPECT_FALSE(world->applicationPaused());
    Frames(6);
    EXPECT_GT(world->time().time, time) << "the game goes on once it has closed";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AdvertCoverTest,
    ::testing::Values(CoverCase{"interstitial_by_itself", AdKind::Interstitial, false, 300},
                      CoverCase{"rewarded_by_itself", AdKind::Rewarded, false, 900},
                      CoverCase{"interstitial_closed", AdKind::Interstitial, true, 182}),
    [](const auto& info) { return std::string(info.param.what); });

// The back key is the advert's while it covers the screen: before the advert may be closed it
// does nothing; after, it closes it on the next frame, the game beneath still paused in the
// frame of the press.
TEST_F(MediationSdkTest, TheBackKeyClosesAFullScreenAdvertOnceItMayBeClosed) {
    MediationSdk& sdk = Start();
    // The world owns the input system; this pointer is only for queueing keys.
    auto* input = world->AddSystem(std::make_unique<engine::Input>());
    sdk.Configure(Instant());
    sdk.SetInteractive(true);
    sdk.InitializeSdk();
    Frames(1);
    sdk.LoadInterstitial(kUnit);
    Frames(1);
    sdk.ShowInterstitial(kUnit);
    // Presses and releases the back key over two frames and tells whether the advert was up and
    // the game paused after the first. The sample is taken between the frames because a permitted
    // close shows only in the second.
    auto back = [&] {
        input->Enqueue(
            engine::InputEvent::Key(engine::InputEvent::Kind::KeyDown, engine::KeyCode::Escape));
        Frames(1);
        const bool up = sdk.showing() != nullptr && world->applicationPaused();
        input->Enqueue(
            engine::InputEvent::Key(engine::InputEvent::Kind::KeyUp, engine::KeyCode::Escape));
        Frames(1);
        return up;
    };
    EXPECT_TRUE(back());
    EXPECT_NE(sdk.showing(), nullptr) << "not closable yet";
    Frames(180);  // past closableAfter
    EXPECT_TRUE(back()) << "still up, and the game paused, in the frame of the press";
    EXPECT_EQ(sdk.showing(), nullptr);
    EXPECT_FALSE(world->applicationPaused());
}

TEST_F(MediationSdkTest, TheBannerLoadsOnceWhenMadeAndRefreshesOnlyWhileVisible) {
    MediationSdk& sdk = Start();
    sdk::ads::SandboxNetwork n = Instant();
    // The shortest period the settings file allows, so the 200 millisecond waits below would have
    // room for about four refreshes.
    n.bannerRefreshPeriod = 0.05;
    sdk.Configure(n);
    // Atomic because the listener runs on the banner's worker thread while the test thread reads
    // the count.
    std::atomic<int> loads{0};
    const int id =
        sdk.AddBannerLoadedListener([&](const std::string&, const sdk::ads::AdInfo&) { ++loads; });
    sdk.CreateBanner(kUnit, sdk::ads::BannerPosition::BottomCenter);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return loads >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(loads.load(), 1) << "a hidden banner does not refresh";
    sdk.ShowBanner(kUnit);
    // Three loads are the one from creation and two refreshes.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return loads >= 3; }));
    sdk.RemoveBannerLoadedListener(id);
    // Read only after the removal, so a load that arrived before it is counted and any later call
    // would show as a difference.
    const int after = loads.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(loads.load(), after) << "a removed listener is never called again";
    // At least, not equal: the banner may go on loading with no listener to count it.
    EXPECT_GE(sdk.banner().loads, after);
}

struct FormCase {
    std::string text;
    bool key, unit;
};

class FormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(FormTest, KeysAndUnitIdsHaveTheirForms) {
    const FormCase& c = GetParam();
    EXPECT_EQ(MediationSdk::IsSdkKeyForm(c.text), c.key);
    EXPECT_EQ(MediationSdk::IsUnitIdForm(c.text), c.unit);
}

// Together the cases pin a unit id as sixteen lowercase hex digits (a g, capitals or fifteen
// digits fail) and a key as 86 characters that may include _ and - but not a dot. No text here
// passes as both.
INSTANTIATE_TEST_SUITE_P(Cases, FormTest,
                         ::testing::Values(FormCase{"0123456789abcdef", false, true},
                                           FormCase{"0123456789abcdeg", false, false},
                                           FormCase{"0123456789ABCDEF", false, false},
                                           FormCase{"0123456789abcde", false, false},
                                           FormCase{std::string(86, 'a'), true, false},
                                           FormCase{std::string(43, '_') + std::string(43, '-'),
                                                    true, false},
                                           FormCase{std::string(85, 'a'), false, false},
                                           FormCase{std::string(85, 'a') + ".", false, false},
                                           FormCase{"", false, false}));

}  // namespace
