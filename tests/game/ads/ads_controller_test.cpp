// The ads facade over the sandbox network: interstitial spacing, rewarded placements, the
// banner's conditions, the main-thread hand-off and the consent handler.

#include "game/ads/ads_controller.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ads_test_support.hpp"
#include "engine/core/log.hpp"
#include "game/ads/mediation_ads_controller.hpp"
#include "game/ads/null_ads_controller.hpp"
#include "support/wait.hpp"

namespace {

using ads_test::AdsWorld;

// A back end that counts the facade's commands.
class CountingBackEnd : public NullAdsController {
public:
    // The argument is kept as well as the call, so a test can tell one reconfiguration with false
    // from two. Nothing is passed on to a base class or to the SDK.
    void Reconfigure(bool status) override { reconfigured.push_back(status); }
    void ShowBannerAd() override { ++bannersShown; }
    void DissmisBannerAd() override { ++bannersDismissed; }
    std::vector<bool> reconfigured;
    int bannersShown = 0;
    int bannersDismissed = 0;
};

// Counts raises of the facade's static events for the test's lifetime.
class EventCounter {
public:
    // All six events write into one list, so a test can check their order across events as well as
    // their number. Raises from before the counter was made are not seen, so the place where a
    // test creates it decides what is counted.
    EventCounter() {
        Add(AdsController::OnRewardedAdWatched, "watched");
        Add(AdsController::OnRewardedAdClosed, "rewarded closed");
        Add(AdsController::OnRewardedAdStarted, "rewarded started");
        Add(AdsController::OnInterstitialAdClosed, "interstitial closed");
        Add(AdsController::OnInterstitialAdOpen, "interstitial open");
        Add(AdsController::OnBannerReloaded, "banner");
    }
    ~EventCounter() {
        // The events are static and outlive the counter. A registration left behind would later
        // call a lambda whose `this` is gone, so the pair given to Register is given back here.
        for (auto* e : events_)
            e->Unregister(this, this);
    }
    std::vector<std::string> seen;
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(seen.begin(), seen.end(), what));
    }

private:
    void Add(engine::Action<>& e, std::string name) {
        events_.push_back(&e);
        // The name is captured by value: the parameter ends with this call, while the lambda runs
        // whenever the event is raised.
        e.Register(this, this, [this, name] { seen.push_back(name); });
    }
    std::vector<engine::Action<>*> events_;
};

class AdsControllerTest : public AdsWorld {};

// Follows the start frame by frame: the back end is there as soon as instance() returns, the SDK
// has started after one frame, and both kinds of advert are loaded after the second. Facade() runs
// two frames for the same reason.
TEST_F(AdsControllerTest, CreationAttachesTheMediationBackEndAndStartsIt) {
    Start();
    // The capture has to exist before instance() is called, since the line it looks for is logged
    // during creation.
    engine::log::Capture log;
    AdsController* ads = AdsController::instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->gameObject().scene(), &world->dontDestroyOnLoadScene());
    auto* backEnd = dynamic_cast<MediationAdsController*>(ads->adsController.get());
    ASSERT_NE(backEnd, nullptr);
    EXPECT_EQ(&backEnd->gameObject(), &ads->gameObject());
    EXPECT_EQ(log.Count(engine::log::Level::Info,
                        "Kestrune: Initializing Ads Controller Of Type: MediationAdsController"),
              1u);
    // This delay of 25 s belongs to the advert timer. It is separate from AD_DELAY, which the
    // fixture sets to 30 s and which spaces the interstitials.
    EXPECT_FLOAT_EQ(ads->adTimer->delay, 25.0f) << "the Globals advert delay";
    world->Step(kFrame);
    EXPECT_TRUE(Sdk().IsInitialized());
    EXPECT_TRUE(backEnd->initialized());
    world->Step(kFrame);
    EXPECT_TRUE(ads->InterstitialAdLoaded());
    EXPECT_TRUE(ads->RewardedAdLoaded());
}

// ---- interstitial spacing: requests at given seconds after the facade's creation

struct SpacingCase {
    const char* name;
    // 1.0 always has an advert to give and 0.0 never has one.
    double fillRate;
    // Seconds since the facade was made, in ascending order, because the clock can only be stepped
    // forward.
    std::vector<double> requestsAt;
    // The whole metrics summary expected at the end. An empty list means that the requests were
    // stopped before anything was reported.
    std::vector<std::string> reported;
};

class InterstitialSpacingTest : public AdsWorld,
                                public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(InterstitialSpacingTest, ReportsWhatTheDelayLetsThrough) {
    const SpacingCase& c = GetParam();
    sdk::ads::SandboxNetwork network = ads_test::InstantNetwork();
    network.fillRate = c.fillRate;
    Start(network);
    AdsController& ads = Facade();
    // Facade() steps two frames after making the facade, so its creation lies two frames before
    // the present time.
    const double created = world->time().realtimeSinceStartup - 2 * kFrame;
    for (double at : c.requestsAt) {
        // Waits only for what is left until the request time. With requests at 31 and 41, the
        // second pass steps about 10 s.
        Seconds(at - (world->time().realtimeSinceStartup - created));
        ads.ShowInterstitialAd();
    }
    Seconds(6.0);  // an advert on show closes by itself
    EXPECT_EQ(MetricsSummary(), c.reported);
}

// The delay runs from one attempt to the next. With no fill, the request at 31 reports, those at
// 45 and 60 come 14 s and 29 s later and are dropped, and the one at 62 comes 31 s later and
// reports again. In the last case the first advert closes at about 36, so a delay counted from
// closing would be only 26 s at 62 and the second advert would not show.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterstitialSpacingTest,
    ::testing::Values(
        SpacingCase{"WithinTheFirstThirtySecondsNothingHappens", 1.0, {1.0, 10.0, 29.5}, {}},
        SpacingCase{"AfterTheDelayALoadedAdvertShowsAndCompletes",
                    1.0,
                    {31.0},
                    {"video_ads_available interstitial level_finish success",
                     "video_ads_started interstitial level_finish success",
                     "video_ads_watch interstitial level_finish watched"}},
        SpacingCase{"TenSecondsLaterASecondRequestDoesNothing",
                    1.0,
                    {31.0, 41.0},
                    {"video_ads_available interstitial level_finish success",
                     "video_ads_started interstitial level_finish success",
                     "video_ads_watch interstitial level_finish watched"}},
        SpacingCase{"AnAttemptWithoutAnAdvertRestartsTheDelay",
                    0.0,
                    {31.0, 45.0, 60.0, 62.0},
                    {"video_ads_available interstitial level_finish not_avaible",
                     "video_ads_available interstitial level_finish not_avaible"}},
        SpacingCase{"ThirtySecondsAfterAShownOneTheNextShows",
                    1.0,
                    {31.0, 62.0},
                    {"video_ads_available interstitial level_finish success",
                     "video_ads_started interstitial level_finish success",
                     "video_ads_watch interstitial level_finish watched",
                     "video_ads_available interstitial level_finish success",
                     "video_ads_started interstitial level_finish success",
                     "video_ads_watch interstitial level_finish watched"}}),
    [](const auto& info) { return std::string(info.param.name); });

// By 31 s the interstitial delay has passed and adverts are loaded, so AdsAllowed is the one thing
// left to stop the requests. The flag is static; the fixture's constructor sets it to true again
// for the next test.
TEST_F(AdsControllerTest, NoAdvertOfAnyKindWhileAdvertsAreNotAllowed) {
    Start();
    AdsController& ads = Facade();
    Seconds(31.0);
    Globals::AdsAllowed = false;
    ads.ShowInterstitialAd();
    ads.ShowRewardedAd("skin_unlocked");
    ads.ShowBannerAd();
    Seconds(1.0);
    EXPECT_TRUE(MetricsSummary().empty());
    EXPECT_EQ(Sdk().showing(), nullptr);
    EXPECT_FALSE(ads.isBannerVisible);
    EXPECT_EQ(ads.lastRewardedAdContext, "") << "stopped before the placement is kept";
}

// The rewarded request comes about 6 s after the interstitial was opened, well inside the 30 s
// delay, and must still go through.
TEST_F(AdsControllerTest, ARewardedAdvertRightAfterAnInterstitialIsNotHeldBack) {
    Start();
    AdsController& ads = Facade();
    EventCounter events;
    Seconds(31.0);
    ads.ShowInterstitialAd();
    Seconds(6.0);
    // Taken after the interstitial, so that the comparison below shows whether the rewarded
    // request moved the start of the interstitial delay.
    const float lastAdTime = ads.LastAdTime;
    ads.ShowRewardedAd("skin_unlocked");
    EXPECT_EQ(ads.LastAdTime, lastAdTime) << "rewarded requests leave the interstitial delay";
    // The rewarded advert lasts 10 s, so 11 s covers the reward and the closing.
    Seconds(11.0);
    const std::vector<std::string> expected{"video_ads_available interstitial level_finish success",
                                            "video_ads_started interstitial level_finish success",
                                            "video_ads_watch interstitial level_finish watched",
                                            "video_ads_available rewarded skin_unlocked success",
                                            "video_ads_started rewarded skin_unlocked success",
                                            "video_ads_watch rewarded skin_unlocked watched"};
    EXPECT_EQ(MetricsSummary(), expected);
    // The reward is raised before the closing, so a listener to the closing event can already know
    // whether the advert was watched.
    const std::vector<std::string> raised{"interstitial open", "interstitial closed",
                                          "rewarded started", "watched", "rewarded closed"};
    EXPECT_EQ(events.seen, raised);
}

// Both requests are made without a frame between them. The result is two availability lines but
// one start and one completion, since a single advert was shown.
TEST_F(AdsControllerTest, TheRewardedCompletionCarriesThePlacementOfItsRequest) {
    Start();
    AdsController& ads = Facade();
    ads.ShowRewardedAd("skin_unlocked");
    // Asked again while the first is on show: not loaded, so only the check is reported, and
    // the reward that comes afterwards carries the newer placement, as the facade keeps one.
    ads.ShowRewardedAd("double_coins");
    Seconds(11.0);
    const std::vector<std::string> expected{"video_ads_available rewarded skin_unlocked success",
                                            "video_ads_started rewarded skin_unlocked success",
                                            "video_ads_available rewarded double_coins not_avaible",
                                            "video_ads_watch rewarded double_coins watched"};
    EXPECT_EQ(MetricsSummary(), expected);
}

TEST_F(AdsControllerTest, ARewardedRequestWithoutAnAdvertReportsItNotAvailable) {
    sdk::ads::SandboxNetwork network = ads_test::InstantNetwork();
    network.fillRate = 0.0;
    Start(network);
    AdsController& ads = Facade();
    ads.ShowRewardedAd("skin_unlocked");
    EXPECT_EQ(MetricsSummary(),
              std::vector<std::string>{"video_ads_available rewarded skin_unlocked not_avaible"});
    // The placement is kept even though no advert was shown. This differs from a request made
    // while adverts are not allowed, which stops earlier.
    EXPECT_EQ(ads.lastRewardedAdContext, "skin_unlocked");
}

// ---- banner

struct BannerCase {
    const char* name;
    bool adsAllowed, bannersAllowed, interstitialShowing;
    // Calls made in a row without a frame between them. Two calls with one expected show mean that
    // the facade drops the repeat.
    int showCalls;
    int expectedShown;
};

class BannerShowTest : public AdsWorld, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerShowTest, ShowsOnlyWhenEverythingAllowsIt) {
    const BannerCase& c = GetParam();
    Start();
    AdsController& ads = Facade();
    // The mediation back end has already started and stays on the object, but the facade's
    // commands now go to the counting one, so the numbers do not depend on the SDK.
    auto* counting = ads.gameObject().AddComponent<CountingBackEnd>();
    ads.adsController = counting;
    // The flags are set after the facade has started, so they act on the request itself and not on
    // the start.
    Globals::AdsAllowed = c.adsAllowed;
    Globals::BannersAllowed = c.bannersAllowed;
    Globals::instance()->isInterstitialAdShowing = c.interstitialShowing;
    for (int i = 0; i < c.showCalls; ++i)
        ads.ShowBannerAd();
    EXPECT_EQ(counting->bannersShown, c.expectedShown);
    EXPECT_EQ(ads.isBannerVisible, c.expectedShown > 0);
}

// Each refusing case changes one condition and leaves the other two permissive, so a failing case
// points at the condition that was ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, BannerShowTest,
    ::testing::Values(BannerCase{"Allowed", true, true, false, 1, 1},
                      BannerCase{"TwiceCallsTheBackEndOnce", true, true, false, 2, 1},
                      BannerCase{"AdsNotAllowed", false, true, false, 1, 0},
                      BannerCase{"BannersNotAllowed", true, false, false, 1, 0},
                      BannerCase{"WhileAnInterstitialShows", true, true, true, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The two flags differ for dismissal: a banner on show can still be taken down after adverts are
// turned off, but not while banners are not allowed.
TEST_F(AdsControllerTest, DismissalIsBlockedByBannersAllowedButNotByAdsAllowed) {
    Start();
    AdsController& ads = Facade();
    auto* counting = ads.gameObject().AddComponent<CountingBackEnd>();
    ads.adsController = counting;
    ads.ShowBannerAd();

    Globals::BannersAllowed = false;
    ads.DissmisBannerAd();
    EXPECT_EQ(counting->bannersDismissed, 0);
    EXPECT_TRUE(ads.isBannerVisible) << "the facade still counts the banner as shown";

    // Banners must be allowed again first; otherwise the block from the previous step would hide
    // what AdsAllowed does.
    Globals::BannersAllowed = true;
    Globals::AdsAllowed = false;
    ads.DissmisBannerAd();
    EXPECT_EQ(counting->bannersDismissed, 1);
    EXPECT_FALSE(ads.isBannerVisible);
}

TEST_F(AdsControllerTest, BannerReloadsAreRaisedOnTheNextFrameOnlyWhileTheBannerIsShown) {
    Start();
    AdsController& ads = Facade();
    EventCounter events;
    // Raising the back end's own subject takes the same path as an SDK notification, but at a
    // moment the test chooses.
    IAdsController& backEnd = *ads.adsController;

    backEnd.OnBannerReloaded().Rise();
    world->Step(kFrame);
    EXPECT_EQ(events.Count("banner"), 0) << "not shown: no event";

    ads.ShowBannerAd();
    // The SDK's own first banner load comes first, so that only the test's reloads are counted.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Sdk().banner().loads >= 1; }));
    // The fixture's network refreshes the banner every 3600 s, so no second load of the SDK's own
    // can disturb the counts.
    ASSERT_EQ(Sdk().banner().loads, 1);
    // Delivers the SDK's own load, so that it falls into the baseline taken next.
    world->Step(kFrame);
    const int before = events.Count("banner");
    backEnd.OnBannerReloaded().Rise();
    backEnd.OnBannerReloaded().Rise();
    EXPECT_EQ(events.Count("banner"), before) << "nothing is raised on the notifying thread";
    world->Step(kFrame);
    EXPECT_EQ(events.Count("banner"), before + 2)
        << "two reloads in one frame raise twice on the next";
    // A further frame raises nothing more: a delivered reload is not kept for the next frame.
    world->Step(kFrame);
    EXPECT_EQ(events.Count("banner"), before + 2);
}

// One thread posts reloads while the main thread steps frames, so posting and delivery overlap. A
// reload dropped or raised twice during the hand-off changes the exact total.
TEST_F(AdsControllerTest, BannerReloadsFromAnotherThreadDuringFramesAreNeverLost) {
    Start();
    AdsController& ads = Facade();
    ads.ShowBannerAd();
    // The SDK's own first banner load comes first, so that only the test's posts are counted.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Sdk().banner().loads >= 1; }));
    ASSERT_EQ(Sdk().banner().loads, 1);
    world->Step(kFrame);
    // Made after the SDK's own load was delivered, so the list holds only what the poster thread
    // caused.
    EventCounter events;
    IAdsController& backEnd = *ads.adsController;
    constexpr int kPosts = 20000;
    for (int round = 0; round < 5; ++round) {
        const int before = events.Count("banner");
        std::atomic<bool> done{false};
        std::thread poster([&] {
            for (int i = 0; i < kPosts; ++i) {
                backEnd.OnBannerReloaded().Rise();
                // Giving way every 64 posts, 313 times in a round, lets frames run between the
                // posts.
                if (i % 64 == 0) std::this_thread::yield();
            }
            // Set after the last post, so once the loop below sees it, nothing more will arrive in
            // this round.
            done = true;
        });
        while (!done)
            world->Step(kFrame);
        // The thread uses this round's locals by reference and must end before they do; destroying
        // a thread that is still joinable would also terminate the program.
        poster.join();
        world->Step(kFrame);  // what arrived during the last frame
        EXPECT_EQ(events.Count("banner") - before, kPosts) << "round " << round;
    }
}

// The first half checks the effect on the SDK through the mediation back end. The second swaps in
// the counting one to see the exact calls and their argument.
TEST_F(AdsControllerTest, WithholdingConsentReconfiguresTheBackEndOncePerCall) {
    Start();
    AdsController& ads = Facade();
    EXPECT_TRUE(Sdk().HasUserConsent()) << "given when the SDK started";
    Globals::instance()->OnRodoConsentWithhold();
    EXPECT_FALSE(Sdk().HasUserConsent());

    auto* counting = ads.gameObject().AddComponent<CountingBackEnd>();
    ads.adsController = counting;
    Globals::instance()->OnRodoAccepted();
    EXPECT_TRUE(counting->reconfigured.empty()) << "accepting changes nothing";
    Globals::instance()->OnRodoConsentWithhold();
    Globals::instance()->OnRodoConsentWithhold();
    EXPECT_EQ(counting->reconfigured, (std::vector<bool>{false, false}));
}

TEST_F(AdsControllerTest, TheAdvertTimerAnswersFromFrameTimeAndLogsEachRead) {
    Start();
    AdsController& ads = Facade();
    engine::log::Capture log;
    Seconds(10.0);
    EXPECT_FALSE(ads.IsAdTimerReady());
    // 10 s and 16 s make 26 s, just over the delay of 25 s.
    Seconds(16.0);
    EXPECT_TRUE(ads.IsAdTimerReady()) << "over the Globals delay of 25 s since start";
    // Checked before the third read below, since each call of IsAdTimerReady logs a line.
    EXPECT_EQ(log.Count(engine::log::Level::Info, "Since LastAd: "), 2u);

    Seconds(5.0);
    // About 31 s have passed by now, so without the restart the timer would still answer ready.
    ads.ShowRewardedAd("skin_unlocked");
    EXPECT_FALSE(ads.IsAdTimerReady()) << "a rewarded show restarts the timer";
}

TEST_F(AdsControllerTest, TheTimerLogsTheElapsedTimeAsText) {
    Start();
    Facade();
    Timer timer(2.0f);
    timer.Update();
    Seconds(1.5);
    // Made after the wait, so the single entry expected below is the one from IsReady.
    engine::log::Capture log;
    EXPECT_FALSE(timer.IsReady());
    ASSERT_EQ(log.entries().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and further digits after 1.5 are accepted.
    EXPECT_EQ(log.entries()[0].text.rfind("Since LastAd: 1.5", 0), 0u) << log.entries()[0].text;
}

TEST_F(AdsControllerTest, WithoutABackEndNothingIsLoadedAndRequestsOnlyReport) {
    Start();
    AdsController& ads = Facade();
    // The facade holds its back end as an interface, while Destroy takes an engine object, hence
    // the cast across.
    world->Destroy(dynamic_cast<engine::Object*>(ads.adsController.get()));
    // The frame lets the destruction take effect before the facade's reference is read.
    world->Step(kFrame);
    ASSERT_FALSE(ads.adsController);
    EXPECT_FALSE(ads.InterstitialAdLoaded());
    EXPECT_FALSE(ads.RewardedAdLoaded());
    // Of these four calls only the rewarded request leaves a trace in the metrics; the others must
    // simply return with no back end to call.
    ads.ShowRewardedAd("skin_unlocked");
    ads.ShowBannerAd();
    ads.DissmisBannerAd();
    ads.Reconfigure(false);
    EXPECT_EQ(MetricsSummary(),
              std::vector<std::string>{"video_ads_available rewarded skin_unlocked not_avaible"});
}

// Uses a bare world with the core types, without the fixture's SDK, settings or facade.
TEST(NullAdsControllerTest, AnswersNothingLoadedAndRaisesNothing) {
    engine::Registry registry;
    engine::RegisterCoreTypes(registry);
    engine::World world(registry, engine::Project{});
    auto* null = world.CreateGameObject()->AddComponent<NullAdsController>();
    int raised = 0;
    struct Listener {
        int* raised;
        void On() { ++*raised; }
    } listener{&raised};
    // One listener hears all five subjects, so a raise from any of them makes the count differ
    // from zero.
    for (auto* s :
         {&null->OnRewarededAdWatched(), &null->OnRewardedAdClosed(), &null->OnRewardedAdStarted(),
          &null->OnInterstitialAdClosed(), &null->OnBannerReloaded()})
        s->Register(&listener, &Listener::On);
    null->Initialize();
    null->Reconfigure(true);
    null->ShowInterstitialAd();
    null->ShowRewardedAd();
    null->ShowBannerAd();
    null->DissmisBannerAd();
    // A frame is run so that anything put off until the next one would be counted too.
    world.Step(1.0 / 60.0);
    EXPECT_FALSE(null->InterstitialAdLoaded());
    EXPECT_FALSE(null->RewardedAdLoaded());
    EXPECT_EQ(raised, 0);
    EXPECT_NE(&null->OnRewardedAdClosed(), &null->OnRewardedAdStarted()) << "five subjects";
}

}  // namespace
