/*
 * Fills the IAdsController interface with fixed answers, so a caller can subscribe, ask and
 * command as with a real back end and needs no special case.
 */
#pragma once
// A back end without adverts: nothing is ever loaded, nothing is raised, every command does
// nothing.

#include "engine/core/component.hpp"
#include "game/ads/i_ads_controller.hpp"

class NullAdsController : public engine::Behaviour, public IAdsController {
public:
    Observable::Subject<>& OnRewarededAdWatched() override { return _onRewarededAdWatched; }
    Observable::Subject<>& OnRewardedAdClosed() override { return _onRewardedAdClosed; }
    Observable::Subject<>& OnRewardedAdStarted() override { return _onRewardedAdStarted; }
    Observable::Subject<>& OnInterstitialAdClosed() override { return _onInterstitialAdClosed; }
    Observable::Subject<>& OnBannerReloaded() override { return _onBannerReloaded; }
    // Both readiness answers stay false, which leads a caller such as AdsController to its "not
    // available" branch instead of a show command.
    bool InterstitialAdLoaded() const override { return false; }
    bool RewardedAdLoaded() const override { return false; }

    void Initialize() override {}
    void Reconfigure(bool) override {}
    void ShowInterstitialAd() override {}
    void ShowRewardedAd() override {}
    void ShowBannerAd() override {}
    void DissmisBannerAd() override {}

    template <class V>
    void Reflect(V&) {}

private:
    // The interface returns references, so real subjects have to exist here even though they are
    // never raised; handlers registered on them are simply not called.
    Observable::Subject<> _onRewarededAdWatched;
    Observable::Subject<> _onRewardedAdClosed;
    Observable::Subject<> _onRewardedAdStarted;
    Observable::Subject<> _onInterstitialAdClosed;
    Observable::Subject<> _onBannerReloaded;
};
