#pragma once
// The one place the game asks for adverts: interstitials after a level (at most one per
// AD_DELAY seconds of real time, counted from the facade's creation), a rewarded advert on the
// level-completed screen, and the bottom banner from start-up. Every check, start and
// completion goes to analytics; the back end's notifications become the static events below.
//
//   AdsController* ads = AdsController::instance();
//   if (ads && ads->InterstitialAdLoaded()) ads->ShowInterstitialAd();
//
//   AdsController::OnRewardedAdWatched.Register(this, &UI_LevelCompleted::Continue);
//   AdsController::instance()->ShowRewardedAd("skin_unlocked");
//
// Screens that subscribe to the static events remove the same handler when they are done.

#include <memory>
#include <mutex>
#include <string>

#include "engine/core/action.hpp"
#include "game/ads/i_ads_controller.hpp"
#include "game/ads/timer.hpp"
#include "game/foundation/singleton.hpp"

class AdsController : public Singleton<AdsController> {
public:
    // Real-time seconds between two interstitial attempts.
    static inline float AD_DELAY = 30.0f;

    // Raised on the main thread. Nothing happens when nobody listens.
    static engine::Action<> OnRewardedAdWatched;
    static engine::Action<> OnRewardedAdClosed;
    static engine::Action<> OnRewardedAdStarted;
    static engine::Action<> OnInterstitialAdClosed;
    static engine::Action<> OnInterstitialAdOpen;
    // Only while the facade counts the banner as shown.
    static engine::Action<> OnBannerReloaded;

    // Real time since the app started of the last interstitial attempt that passed the delay.
    float LastAdTime = 0.0f;
    // The back end, a component on the facade's object; null once destroyed, and then the
    // facade behaves as with NullAdsController: nothing loaded, every command ignored.
    engine::Ref<IAdsController> adsController;
    // Placement of the last rewarded request, reported again when its reward arrives.
    std::string lastRewardedAdContext;
    // The facade's own record of having asked for the banner, not the SDK's banner state.
    bool isBannerVisible = false;
    // Time of the last interstitial or rewarded show.
    std::unique_ptr<Timer> adTimer;

    bool RewardedAdLoaded() const;
    bool InterstitialAdLoaded() const;
    bool IsAdTimerReady() const;

    void ShowInterstitialAd();
    // `requestContext` is the analytics placement ("skin_unlocked").
    void ShowRewardedAd(const std::string& requestContext);
    void ShowBannerAd();
    void DissmisBannerAd();
    // The user's consent to personalised adverts, for the back end.
    void Reconfigure(bool state);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("LastAdTime", LastAdTime);
    }

private:
    bool connection() const;
    float RealTime() const;
    void ShowInterstitialPlacement();

    // Back-end notifications.
    void RewardedAdWatched();
    void InterstitialAdClosed();
    void RewardedAdStarted();
    void RewardedAdClosed();
    // May run on any thread: it only queues BannerReloadedMainThread for the next frame.
    void BannerReloaded();
    void BannerReloadedMainThread();

    // Work for the next frame. The frame step takes the whole list under the lock and runs it
    // after letting go, so a notification arriving meanwhile waits for the next frame instead of
    // being cleared unseen.
    std::mutex callOnMainThreadLock_;
    engine::Action<> callOnMainThread;
};
