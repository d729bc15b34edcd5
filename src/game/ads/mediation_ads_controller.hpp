#pragma once
// The advert back end over the mediation SDK: starts it with the app's key, creates the bottom
// banner, keeps one interstitial and one rewarded advert loaded (a failed load or show is
// retried at once) and turns the SDK's callbacks into the five subjects. The key and the unit
// ids are release settings.

#include <string>

#include "engine/core/component.hpp"
#include "game/ads/i_ads_controller.hpp"

namespace sdk::ads {
class MediationSdk;
struct AdInfo;
struct ErrorInfo;
struct Reward;
struct SdkConfiguration;
}  // namespace sdk::ads

class MediationAdsController : public engine::Behaviour, public IAdsController {
public:
    std::string SdkKey;
    std::string InterstitialUnitID;
    std::string RewardedUnitID;
    std::string BannerUnitID;

    Observable::Subject<>& OnRewarededAdWatched() override { return _onRewarededAdWatched; }
    Observable::Subject<>& OnRewardedAdClosed() override { return _onRewardedAdClosed; }
    Observable::Subject<>& OnRewardedAdStarted() override { return _onRewardedAdStarted; }
    Observable::Subject<>& OnInterstitialAdClosed() override { return _onInterstitialAdClosed; }
    Observable::Subject<>& OnBannerReloaded() override { return _onBannerReloaded; }
    bool InterstitialAdLoaded() const override;
    bool RewardedAdLoaded() const override;

    void Initialize() override;
    void Reconfigure(bool status) override;
    void ShowInterstitialAd() override;
    void ShowRewardedAd() override;
    void ShowBannerAd() override;
    void DissmisBannerAd() override;

    bool initialized() const { return initialized_; }

    void Awake() override;
    void OnDestroy() override;

    template <class V>
    void Reflect(V&) {}

private:
    sdk::ads::MediationSdk& Sdk() const;
    void OnSdkInitialized(const sdk::ads::SdkConfiguration& configuration);
    void InitializeAdUnits();
    void OnInterstitialHidden(const std::string& unit, const sdk::ads::AdInfo& info);
    void OnInterstitialLoadFailed(const std::string& unit, const sdk::ads::ErrorInfo& error);
    void OnInterstitialDisplayFailed(const std::string& unit, const sdk::ads::ErrorInfo& error,
                                     const sdk::ads::AdInfo& info);
    void OnRewardedDisplayFailed(const std::string& unit, const sdk::ads::ErrorInfo& error,
                                 const sdk::ads::AdInfo& info);
    void OnRewardedLoadFailed(const std::string& unit, const sdk::ads::ErrorInfo& error);
    void OnRewardedReceivedReward(const std::string& unit, const sdk::ads::Reward& reward,
                                  const sdk::ads::AdInfo& info);
    void OnRewardedHidden(const std::string& unit, const sdk::ads::AdInfo& info);
    void LoadInterstitial();
    void LoadRewardedAd();
    void Unsubscribe();

    Observable::Subject<> _onRewarededAdWatched;
    Observable::Subject<> _onRewardedAdClosed;
    Observable::Subject<> _onRewardedAdStarted;
    Observable::Subject<> _onBannerReloaded;
    Observable::Subject<> _onInterstitialAdClosed;
    bool initialized_ = false;
    bool subscribedToStart_ = false;
    int bannerListener_ = 0;
};
