// The back end over the sandbox mediation SDK: its start, the unit set-up, the callbacks it
// turns into subjects, and the retries after failures.

#include "game/ads/mediation_ads_controller.hpp"

#include <gtest/gtest.h>

#include "ads_test_support.hpp"
#include "engine/core/build_kind.hpp"
#include "engine/core/log.hpp"
#include "support/wait.hpp"

namespace {

using ads_test::AdsWorld;
using engine::log::Level;
using sdk::ads::AdKind;

// The tests reach the back end through the facade that creates it, then watch its subjects, the
// SDK's load counters and the log.
class MediationAdsControllerTest : public AdsWorld {
protected:
    // The facade must exist already, since it attaches the back end. The check is an EXPECT
    // because a fatal assertion cannot be used in a function that returns a value.
    MediationAdsController& BackEnd() {
        auto* backEnd = world->FindObjectOfType<MediationAdsController>();
        EXPECT_NE(backEnd, nullptr);
        return *backEnd;
    }
    // Records the five subjects in the order they are raised.
    void Listen(MediationAdsController& backEnd) {
        // Banner reloads are not registered here: they can be raised on another thread, and the
        // list has no lock.
        backEnd.OnRewarededAdWatched().Register(this, &MediationAdsControllerTest::Watched);
        backEnd.OnRewardedAdClosed().Register(this, &MediationAdsControllerTest::RewardedClosed);
        backEnd.OnRewardedAdStarted().Register(this, &MediationAdsControllerTest::Started);
        backEnd.OnInterstitialAdClosed().Register(this,
                                                  &MediationAdsControllerTest::InterstitialClosed);
    }
    void Watched() { raised.push_back("watched"); }
    void RewardedClosed() { raised.push_back("rewarded closed"); }
    void Started() { raised.push_back("started"); }
    void InterstitialClosed() { raised.push_back("interstitial closed"); }
    std::vector<std::string> raised;
};

// A start delay of 1 s leaves time to look at the back end before the SDK is ready.
TEST_F(MediationAdsControllerTest, StartsTheSdkWithTheReleaseKeyAndSetsUpTheUnitsOnce) {
    sdk::ads::SandboxNetwork network = ads_test::InstantNetwork();
    network.initializationDelay = 1.0;
    Start(network);
    // Called directly because Facade() would also run two frames.
    AdsController::instance();
    MediationAdsController& backEnd = BackEnd();
    EXPECT_EQ(backEnd.SdkKey, ads_test::kKey);
    EXPECT_EQ(backEnd.BannerUnitID, ads_test::kBanner);
    Seconds(0.5);
    EXPECT_FALSE(Sdk().IsInitialized()) << "the start takes its delay";
    EXPECT_FALSE(backEnd.initialized());
    EXPECT_FALSE(backEnd.InterstitialAdLoaded());
    // 1.1 s in total, just past the start delay.
    Seconds(0.6);
    EXPECT_TRUE(backEnd.initialized());
    EXPECT_TRUE(Sdk().HasUserConsent());
    EXPECT_TRUE(Sdk().banner().created);
    EXPECT_FALSE(Sdk().banner().visible) << "created, shown only when asked";
    EXPECT_EQ(Sdk().banner().background, (engine::Color{0.0f, 0.0f, 0.0f, 1.0f}));
    // Loads on this network succeed the first time, so a second request would mean a second set-up
    // and not a retry.
    EXPECT_EQ(Sdk().loadRequests(AdKind::Interstitial), 1);
    EXPECT_EQ(Sdk().loadRequests(AdKind::Rewarded), 1);

    // The start notification arriving again sets up nothing more.
    Sdk().OnSdkInitializedEvent.Raise(sdk::ads::SdkConfiguration{});
    EXPECT_EQ(Sdk().loadRequests(AdKind::Interstitial), 1);
    EXPECT_EQ(Sdk().loadRequests(AdKind::Rewarded), 1);
}

// The mediation debugger is for development builds: those without the release switch, whether
// or not they are optimised (NDEBUG says nothing about it).
TEST_F(MediationAdsControllerTest, TheDebuggerShowsInDevelopmentBuildsOnly) {
    Start();
    // In place before the facade is made, so that whatever is logged during the start is caught.
    engine::log::Capture log;
    AdsController::instance();
    Seconds(0.1);
    // Without this, a start that never happened would pass for a build that shows no debugger.
    ASSERT_TRUE(BackEnd().initialized());
    EXPECT_EQ(log.Count(Level::Info, "mediation SDK: sandbox network"),
              engine::kDevelopmentBuild ? 1u : 0u);
}

// The back end sets up its units on the SDK's start notification. Here that notification has gone
// by before the back end exists, so nothing is created or loaded, although the SDK itself is
// running.
TEST_F(MediationAdsControllerTest, InitializeOnAnAlreadyStartedSdkSetsUpNothing) {
    Start();
    Sdk().SetSdkKey(ads_test::kKey);
    Sdk().InitializeSdk();
    world->Step(kFrame);
    ASSERT_TRUE(Sdk().IsInitialized());

    AdsController::instance();
    // Sixty frames, to rule out a set-up that merely comes late.
    Seconds(1.0);
    EXPECT_FALSE(BackEnd().initialized());
    EXPECT_EQ(Sdk().loadRequests(AdKind::Interstitial), 0);
    EXPECT_EQ(Sdk().loadRequests(AdKind::Rewarded), 0);
    EXPECT_FALSE(Sdk().banner().created);
    EXPECT_FALSE(BackEnd().InterstitialAdLoaded());
}

struct RewardedCase {
    const char* name;
    double closeAfter;  // seconds; 0: left to close by itself
    std::vector<std::string> raised;
    int reloads;  // once on the reward, once on hiding
};

class RewardedOutcomeTest : public MediationAdsControllerTest,
                            public ::testing::WithParamInterface<RewardedCase> {};

// An advert lasts 10 s and may be closed after 2 s. Closing at 3 s is therefore allowed but brings
// no reward, while at 10.5 s the reward has already been raised.
TEST_P(RewardedOutcomeTest, RaisesTheRewardOnlyForAnAdvertWatchedToTheEnd) {
    const RewardedCase& c = GetParam();
    Start();
    Facade();
    MediationAdsController& backEnd = BackEnd();
    Listen(backEnd);
    // An interactive advert waits for CloseShowing; otherwise it closes by itself when its time is
    // up.
    Sdk().SetInteractive(c.closeAfter > 0.0);
    ASSERT_TRUE(backEnd.RewardedAdLoaded());
    // The load from the start is already in this number, so the difference below holds only the
    // reloads caused by the show.
    const int loads = Sdk().loadRequests(AdKind::Rewarded);
    backEnd.ShowRewardedAd();
    EXPECT_EQ(raised, std::vector<std::string>{"started"}) << "right after asking the SDK";
    if (c.closeAfter > 0.0) {
        Seconds(c.closeAfter);
        EXPECT_TRUE(Sdk().CloseShowing());
    } else {
        Seconds(11.0);
    }
    EXPECT_EQ(raised, c.raised);
    EXPECT_EQ(Sdk().loadRequests(AdKind::Rewarded) - loads, c.reloads);
    EXPECT_EQ(Sdk().showing(), nullptr);
    // Loads have no latency on this network, so one frame is enough for the reload asked for on
    // hiding.
    world->Step(kFrame);
    EXPECT_TRUE(backEnd.RewardedAdLoaded()) << "loaded again";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedOutcomeTest,
    ::testing::Values(
        RewardedCase{"ClosedEarly", 3.0, {"started", "rewarded closed"}, 1},
        RewardedCase{"ClosedAfterTheEnd", 10.5, {"started", "watched", "rewarded closed"}, 2},
        RewardedCase{"ClosingByItself", 0.0, {"started", "watched", "rewarded closed"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The advert may be closed after 2 s, so the attempt at 1 s is refused and leaves it on show. By
// 31 s its own duration of 5 s is long over, yet it stays until it is closed.
TEST_F(MediationAdsControllerTest, TheCloseButtonWorksOnlyOnceTheAdvertMayBeClosed) {
    Start();
    Facade();
    Sdk().SetInteractive(true);
    BackEnd().ShowInterstitialAd();
    Seconds(1.0);
    EXPECT_FALSE(Sdk().CloseShowing());
    ASSERT_NE(Sdk().showing(), nullptr);
    Seconds(30.0);
    EXPECT_NE(Sdk().showing(), nullptr) << "in a window only a person closes it";
    EXPECT_TRUE(Sdk().CloseShowing());
}

// The started subject follows the request to the SDK and not a successful display, so a listener
// must not take it as proof that an advert is on show.
TEST_F(MediationAdsControllerTest, StartedIsRaisedEvenWhenTheRewardedAdvertCannotShow) {
    sdk::ads::SandboxNetwork network = ads_test::InstantNetwork();
    network.fillRate = 0.0;
    Start(network);
    Facade();
    Listen(BackEnd());
    engine::log::Capture log;
    BackEnd().ShowRewardedAd();
    world->Step(kFrame);
    EXPECT_EQ(raised, std::vector<std::string>{"started"});
    // Load failures go on in the background at the same level, so the full text is matched to
    // count the display failure alone.
    EXPECT_EQ(log.Count(Level::Debug, "Rewarded Ad failed to display, error code: -24"), 1u);
    EXPECT_EQ(log.Count(Level::Warning) + log.Count(Level::Error), 0u) << "silent in play";
}

struct FailureCase {
    const char* name;
    // One of the two is 1.0 and the other 0.0 in each case. A display failure rate above zero
    // selects the branch that shows an advert.
    double failureRate, displayFailureRate;
    bool interstitial;
    // The text looked for at debug level; the test also requires that nothing is logged as a
    // warning or an error.
    const char* warning;
};

class FailureRetryTest : public MediationAdsControllerTest,
                         public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureRetryTest, EachFailureIsLoggedAtDebugWithItsCodeAndTheUnitIsLoadedAgainAtOnce) {
    const FailureCase& c = GetParam();
    sdk::ads::SandboxNetwork network = ads_test::InstantNetwork();
    network.failureRate = c.failureRate;
    network.displayFailureRate = c.displayFailureRate;
    // With a single code to choose from, the text in the log is known in advance.
    network.errorCodes = {-1009};
    Start(network);
    Facade();
    MediationAdsController& backEnd = BackEnd();
    Listen(backEnd);
    const AdKind kind = c.interstitial ? AdKind::Interstitial : AdKind::Rewarded;
    // The capture and the load counter start at the same point, after the frames run by Facade().
    // That lets the failures logged be compared with the requests made.
    engine::log::Capture log;
    const int before = Sdk().loadRequests(kind);
    if (c.displayFailureRate > 0.0) {
        c.interstitial ? backEnd.ShowInterstitialAd() : backEnd.ShowRewardedAd();
        world->Step(kFrame);
        EXPECT_EQ(log.Count(Level::Debug, c.warning), 1u);
        EXPECT_EQ(Sdk().loadRequests(kind), before + 1);
        std::vector<std::string> expected;
        // Only the rewarded kind has a started subject. Neither kind may raise a closing or a
        // reward after a failed show.
        if (!c.interstitial) expected.push_back("started");
        EXPECT_EQ(raised, expected) << "a failed show raises no completion";
    } else {
        // Half a second is 30 frames and so about 30 retries; asking for 29 leaves room for one
        // frame at the edge.
        Seconds(0.5);
        const size_t failures = log.Count(Level::Debug, c.warning);
        EXPECT_GE(failures, 29u) << "one retry per frame, with no limit";
        // One new request for each failure logged: none is left without a retry and none is
        // retried twice.
        EXPECT_EQ(Sdk().loadRequests(kind), before + static_cast<int>(failures));
    }
    EXPECT_EQ(log.Count(Level::Warning) + log.Count(Level::Error), 0u) << "silent in play";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureRetryTest,
    ::testing::Values(FailureCase{"InterstitialLoad", 1.0, 0.0, true,
                                  "Interstitial Ad failed to load, error code: -1009"},
                      FailureCase{"RewardedLoad", 1.0, 0.0, false,
                                  "Rewarded Ad failed to load, error code: -1009"},
                      FailureCase{"InterstitialDisplay", 0.0, 1.0, true,
                                  "Interstitial Ad failed to display, error code: -1009"},
                      FailureCase{"RewardedDisplay", 0.0, 1.0, false,
                                  "Rewarded Ad failed to display, error code: -1009"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediationAdsControllerTest, NoFillIsALoadFailureWithItsOwnCode) {
    sdk::ads::SandboxNetwork network = ads_test::InstantNetwork();
    network.fillRate = 0.0;
    Start(network);
    // Made before Facade(), since the first loads fail during the frames it runs.
    engine::log::Capture log;
    Facade();
    EXPECT_GE(log.Count(Level::Debug, "Interstitial Ad failed to load, error code: 204"), 1u);
    EXPECT_FALSE(BackEnd().InterstitialAdLoaded());
}

struct FormCase {
    const char* name;
    std::string key, interstitial, rewarded, banner;
    // A piece of text for each error expected, to be found exactly once; empty when all the values
    // are well formed.
    std::vector<const char*> errors;
};

class ReleaseFormTest : public AdsWorld, public ::testing::WithParamInterface<FormCase> {};

TEST_P(ReleaseFormTest, TheSdkChecksTheFormsOfTheKeyAndUnitIds) {
    const FormCase& c = GetParam();
    // Replaces the release file from the fixture's constructor before the world is made.
    WriteRelease(c.key, c.interstitial, c.rewarded, c.banner);
    Start();
    engine::log::Capture log;
    Facade();
    // The total is compared as well, so an error about a value that is well formed fails the case
    // too.
    EXPECT_EQ(log.Count(Level::Error), c.errors.size());
    for (const char* e : c.errors)
        EXPECT_EQ(log.Count(Level::Error, e), 1u) << e;
}

// Each bad case breaks one value in one way. The key with a space has 85 + 1 = 86 characters, the
// same length as the good key, so only the space can be at fault. The upper-case unit likewise
// keeps the 16 characters of a good one, while the short banner unit has 8.
INSTANTIATE_TEST_SUITE_P(Cases, ReleaseFormTest,
                         ::testing::Values(FormCase{"Good",
                                                    ads_test::kKey,
                                                    ads_test::kInterstitial,
                                                    ads_test::kRewarded,
                                                    ads_test::kBanner,
                                                    {}},
                                           FormCase{"ShortKey",
                                                    "abc",
                                                    ads_test::kInterstitial,
                                                    ads_test::kRewarded,
                                                    ads_test::kBanner,
                                                    {"the SDK key (3 characters)"}},
                                           FormCase{"KeyWithASpace",
                                                    std::string(85, 'a') + " ",
                                                    ads_test::kInterstitial,
                                                    ads_test::kRewarded,
                                                    ads_test::kBanner,
                                                    {"the SDK key (86 characters)"}},
                                           FormCase{"UpperCaseUnit",
                                                    ads_test::kKey,
                                                    "0123456789ABCDEF",
                                                    ads_test::kRewarded,
                                                    ads_test::kBanner,
                                                    {"'0123456789ABCDEF'"}},
                                           FormCase{"ShortBannerUnit",
                                                    ads_test::kKey,
                                                    ads_test::kInterstitial,
                                                    ads_test::kRewarded,
                                                    "00112233",
                                                    {"'00112233'"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediationAdsControllerTest, BannerLoadsArriveFromTheSdksWorkerThread) {
    sdk::ads::SandboxNetwork network = ads_test::InstantNetwork();
    // Short enough for several refreshes to arrive within the wait.
    network.bannerRefreshPeriod = 0.05;
    Start(network);
    // Listening before the SDK starts its banner thread, as the facade does.
    AdsController& ads = *AdsController::instance();
    // Written on the thread that raises the subject and read on the main thread, hence atomic.
    std::atomic<int> reloads{0};
    std::atomic<bool> offMainThread{false};
    const auto mainThread = std::this_thread::get_id();
    struct Probe {
        std::atomic<int>* reloads;
        std::atomic<bool>* off;
        std::thread::id main;
        void On() {
            ++*reloads;
            // Set once by any call from another thread and never cleared, so calls on the main
            // thread cannot hide it.
            if (std::this_thread::get_id() != main) *off = true;
        }
    } probe{&reloads, &offMainThread, mainThread};
    ads.adsController->OnBannerReloaded().Register(&probe, &Probe::On);
    world->Step(kFrame);
    ads.ShowBannerAd();
    // The world is not stepped during the wait, so these reloads do not depend on frames.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return reloads >= 3; }))
        << "refreshes every period while visible";
    EXPECT_TRUE(offMainThread.load());
    // Ends the SDK's thread while the probe still exists.
    world.reset();
}

}  // namespace
