#pragma once
// An advert back end whose readiness the test sets, counting what the facade asks of it. Put it
// in place of the facade's own:
//
//   AdsController* ads = AdsController::instance();
//   auto* backEnd = ads->gameObject().AddComponent<ScriptedAdsBackEnd>();
//   ads->adsController = backEnd;

#include "game/ads/null_ads_controller.hpp"

class ScriptedAdsBackEnd : public NullAdsController {
public:
    bool InterstitialAdLoaded() const override { return interstitialLoaded; }
    bool RewardedAdLoaded() const override { return rewardedLoaded; }
    void ShowInterstitialAd() override { ++interstitialsShown; }
    void ShowRewardedAd() override { ++rewardedShown; }

    bool interstitialLoaded = false;
    bool rewardedLoaded = false;
    int interstitialsShown = 0;
    int rewardedShown = 0;
};
