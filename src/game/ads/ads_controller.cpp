/*
 * Stands between the game and the advert back end. Requests pass the switches in Globals, are
 * reported to analytics and then go to the back end; its notifications come back through handlers
 * registered in Awake and are raised again as static events. Banner reloads take a detour: they
 * are queued under a lock and handled in Update, which also records them or plays them back. The
 * interstitial delay, the rewarded placement and the banner flag are kept here between calls.
 */
#include "game/ads/ads_controller.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/outside_events.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "game/ads/mediation_ads_controller.hpp"
#include "game/analytics/analytics_controller.hpp"
#include "game/foundation/globals.hpp"

using CustomAnalytics::AnalyticsController;

engine::Action<> AdsController::OnRewardedAdWatched;
engine::Action<> AdsController::OnRewardedAdClosed;
engine::Action<> AdsController::OnRewardedAdStarted;
engine::Action<> AdsController::OnInterstitialAdClosed;
engine::Action<> AdsController::OnInterstitialAdOpen;
engine::Action<> AdsController::OnBannerReloaded;

namespace {
constexpr const char* kInterstitial = "interstitial";
constexpr const char* kRewarded = "rewarded";
constexpr const char* kLevelFinish = "level_finish";
constexpr const char* kSuccess = "success";
constexpr const char* kNotAvailable = "not_avaible";
constexpr const char* kWatched = "watched";
// Update both notes and takes banner reloads under this name, so a replay finds only what was
// recorded with the same string.
constexpr const char* kBannerReloadedEvent = "bannerReloaded";
}  // namespace

// The handlers are registered before Initialize, so a notification raised while the back end
// starts is not lost.
void AdsController::Awake() {
    world().DontDestroyOnLoad(gameObject());
    // Counting from now means the first interstitial also has to wait AD_DELAY seconds.
    LastAdTime = RealTime();
    Globals* globals = Globals::instance();
    // Without a Globals instance the timer gets 25 seconds.
    adTimer = std::make_unique<Timer>(globals ? globals->AdDelay : 25.0f);
    MediationAdsController* backEnd = gameObject().AddComponent<MediationAdsController>();
    adsController = backEnd;
    backEnd->OnRewardedAdClosed().Register(this, &AdsController::RewardedAdClosed);
    backEnd->OnRewardedAdStarted().Register(this, &AdsController::RewardedAdStarted);
    backEnd->OnRewarededAdWatched().Register(this, &AdsController::RewardedAdWatched);
    backEnd->OnInterstitialAdClosed().Register(this, &AdsController::InterstitialAdClosed);
    backEnd->OnBannerReloaded().Register(this, &AdsController::BannerReloaded);
    engine::log::Info("Kestrune: Initializing Ads Controller Of Type: {}",
                      world().TypeName(*backEnd));
    backEnd->Initialize();
}

void AdsController::OnDestroy() {
    Singleton<AdsController>::OnDestroy();
}

bool AdsController::RewardedAdLoaded() const {
    IAdsController* backEnd = adsController.get();
    return backEnd && backEnd->RewardedAdLoaded();
}

bool AdsController::InterstitialAdLoaded() const {
    IAdsController* backEnd = adsController.get();
    return backEnd && backEnd->InterstitialAdLoaded();
}

// False until Awake has made the timer. ShowInterstitialAd doesn't ask this; it goes by LastAdTime
// and AD_DELAY.
bool AdsController::IsAdTimerReady() const {
    return adTimer && adTimer->IsReady();
}

bool AdsController::connection() const {
    return engine::Device::Of(world()).internetReachability() !=
           engine::NetworkReachability::NotReachable;
}

float AdsController::RealTime() const {
    return static_cast<float>(world().time().realtimeSinceStartup);
}

void AdsController::ShowInterstitialAd() {
    if (!Globals::AdsAllowed) return;
    // With LastAdTime 100 and a delay of 30, a call at 120 is dropped and one at 131 passes. The
    // absolute value also lets through a LastAdTime that lies 30 seconds or more ahead of the
    // clock.
    if (std::fabs(RealTime() - LastAdTime) < AD_DELAY) return;
    // Before the readiness test: an attempt that finds no advert restarts the delay too.
    LastAdTime = RealTime();
    if (InterstitialAdLoaded()) {
        ShowInterstitialPlacement();
        return;
    }
    AnalyticsController::OnAdAvailabilityCheck(kInterstitial, kLevelFinish, kNotAvailable,
                                               connection());
}

// Expects a loaded interstitial, which ShowInterstitialAd has checked. Listeners and analytics are
// told before the back end is asked, so they record the request and not a confirmed display.
void AdsController::ShowInterstitialPlacement() {
    OnInterstitialAdOpen.Raise();
    AnalyticsController::OnAdAvailabilityCheck(kInterstitial, kLevelFinish, kSuccess, connection());
    AnalyticsController::OnVideoAdStared(kInterstitial, kLevelFinish, kSuccess, connection());
    if (adTimer) adTimer->Update();
    if (IAdsController* backEnd = adsController.get()) backEnd->ShowInterstitialAd();
}

void AdsController::ShowRewardedAd(const std::string& requestContext) {
    if (!Globals::AdsAllowed) return;
    // Kept for RewardedAdWatched, because the back end's reward notification carries no placement.
    lastRewardedAdContext = requestContext;
    // Readiness and connection are read once, so both analytics events of one request agree.
    const bool loaded = RewardedAdLoaded();
    const bool online = connection();
    if (loaded) {
        AnalyticsController::OnAdAvailabilityCheck(kRewarded, requestContext, kSuccess, online);
        AnalyticsController::OnVideoAdStared(kRewarded, requestContext, kSuccess, online);
        if (adTimer) adTimer->Update();
        if (IAdsController* backEnd = adsController.get()) backEnd->ShowRewardedAd();
    } else {
        AnalyticsController::OnAdAvailabilityCheck(kRewarded, requestContext, kNotAvailable,
                                                   online);
    }
}

void AdsController::ShowBannerAd() {
    if (!Globals::AdsAllowed || !Globals::BannersAllowed || isBannerVisible) return;
    Globals* globals = Globals::instance();
    // Leaves isBannerVisible false, so a later call can still bring the banner up.
    if (globals && globals->isInterstitialAdShowing) return;
    if (IAdsController* backEnd = adsController.get()) backEnd->ShowBannerAd();
    isBannerVisible = true;
}

// Goes by BannersAllowed alone: a banner already up can still be taken down after AdsAllowed turns
// false.
void AdsController::DissmisBannerAd() {
    if (!Globals::BannersAllowed) return;
    if (IAdsController* backEnd = adsController.get()) backEnd->DissmisBannerAd();
    isBannerVisible = false;
}

void AdsController::Reconfigure(bool state) {
    if (IAdsController* backEnd = adsController.get()) backEnd->Reconfigure(state);
}

void AdsController::RewardedAdWatched() {
    OnRewardedAdWatched.Raise();
    AnalyticsController::OnVideoAdWatched(kRewarded, lastRewardedAdContext, kWatched, connection());
}

void AdsController::InterstitialAdClosed() {
    OnInterstitialAdClosed.Raise();
    AnalyticsController::OnVideoAdWatched(kInterstitial, kLevelFinish, kWatched, connection());
}

void AdsController::RewardedAdStarted() {
    OnRewardedAdStarted.Raise();
}

void AdsController::RewardedAdClosed() {
    OnRewardedAdClosed.Raise();
}

void AdsController::BannerReloaded() {
    std::lock_guard lock(callOnMainThreadLock_);
    callOnMainThread.Register(this, &AdsController::BannerReloadedMainThread);
}

// The flag is tested when the frame runs, not when the banner loaded, so a reload that arrives
// just before the banner is dismissed raises nothing.
void AdsController::BannerReloadedMainThread() {
    if (isBannerVisible) OnBannerReloaded.Raise();
}

// Two reloads between frames are meant to be noted twice and then raised twice. Noting takes no
// account of isBannerVisible; that test is made in BannerReloadedMainThread, for live and replayed
// runs alike.
void AdsController::Update() {
    engine::OutsideEvents& outside = engine::OutsideEvents::Of(world());
    engine::Action<> due;
    {
        std::lock_guard lock(callOnMainThreadLock_);
        std::swap(due, callOnMainThread);
    }
    // The banner reloads on the SDK's own time: a replayed run takes them at the recorded frames.
    if (outside.replaying()) {
        // Only the recorded count matters. Live notifications already swapped into `due` are
        // dropped with it on return.
        for (size_t n = outside.Take(world(), kBannerReloadedEvent).size(); n > 0; --n)
            BannerReloadedMainThread();
        return;
    }
    for (size_t n = due.count(); n > 0; --n)
        outside.Note(world(), kBannerReloadedEvent);
    due.Raise();
}
