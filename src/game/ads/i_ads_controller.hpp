#pragma once
// An advert back end as the ads facade sees it: five notifications, two readiness answers and
// the commands. Implementations make their subjects when constructed and keep them.

#include "game/foundation/subject.hpp"

class IAdsController {
public:
    virtual ~IAdsController() = default;

    // The user earned the reward of a rewarded advert.
    virtual Observable::Subject<>& OnRewarededAdWatched() = 0;
    virtual Observable::Subject<>& OnRewardedAdClosed() = 0;
    // A rewarded advert was asked to show.
    virtual Observable::Subject<>& OnRewardedAdStarted() = 0;
    virtual Observable::Subject<>& OnInterstitialAdClosed() = 0;
    // A banner finished loading; may be raised on any thread.
    virtual Observable::Subject<>& OnBannerReloaded() = 0;
    virtual bool InterstitialAdLoaded() const = 0;
    virtual bool RewardedAdLoaded() const = 0;

    virtual void Initialize() = 0;
    // The user's consent to personalised adverts.
    virtual void Reconfigure(bool status) = 0;
    virtual void ShowInterstitialAd() = 0;
    virtual void ShowRewardedAd() = 0;
    virtual void ShowBannerAd() = 0;
    virtual void DissmisBannerAd() = 0;
};
