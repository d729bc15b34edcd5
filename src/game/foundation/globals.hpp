#pragma once
// The app-wide settings: the advert switches and timings, the app's outside links and a set of
// economy and panel settings. Made on first use (the ads facade asks for it at boot), when it
// applies the device settings: vertical sync off, one touch only, 60 frames per second, a screen
// that never sleeps, and a random seed from the tick count unless the run was given one.
//
//   if (Globals::AdsAllowed) ...
//   float delay = Globals::instance()->AdDelay;

#include <cstdint>
#include <string>

#include "game/foundation/outside_links.hpp"
#include "game/foundation/singleton.hpp"

enum class Gender : std::int32_t { Male = 1, Female = 2 };

class Globals : public Singleton<Globals> {
public:
    // Switches that exist before any instance and keep their values for the whole run.
    static inline bool AdsAllowed = true;
    static inline bool BannersAllowed = true;
    static inline bool UIAllowed = true;
    static inline bool ShowLevel = false;
    static inline bool UnlockAll = false;
    static inline bool UseBullets = true;
    static constexpr bool BLOOD_ENABLED = true;

    // The app's identifier in house-ads requests; from the release settings unless authored.
    std::string applicationId;
    // Seconds between two adverts, for the facade's advert timer.
    float AdDelay = 25.0f;
    // The facade shows no banner while this is set; nothing in the game sets it.
    bool isInterstitialAdShowing = false;
    bool iapEnabled = false;
    bool ios = false;
    bool googlePlayLoggedIn = false;
    bool serverLoggedIn = false;
    bool isUserPrefenecesNetworkSync = false;
    std::int32_t watchedAdPrize = 0;
    std::int32_t rateAppPanelFirstAppearAfterSeconds = 300;
    float rateAppPanelShowFrequencyHours = 0.1f;
    std::int32_t RateAppsLimit = 4;
    std::int32_t showAdsFrequency = 1;
    std::int32_t restartAdsFrequency = 1;
    std::int32_t showAdsFirstAppearAfterLevel = 0;
    std::int32_t showDiscountAdsAfter = 3;
    std::int32_t showDiscountAdsRatio = 5;
    std::int32_t shopPanelRatio = 2;
    std::int32_t shopPanelAfter = 2;
    std::int32_t gemsForInterstitialAd = 1;
    std::int32_t gemsForRewardAd = 1;
    std::int32_t winMoney = 100;

    // Links: from the release settings where not authored; the two platform ones are chosen
    // from the device's platform when the settings are made (empty on a desktop).
    OutsideLinks links;
    // The platform's pages, chosen from `links`.
    std::string ourGamesLink;
    std::string rateAppLink;

    void Awake() override;

    // The data-protection consent handlers, for a consent dialog to call. Accepting changes
    // nothing; withholding tells the advert back end, through the ads facade, to stop
    // personalising. Defined with the facade, which they act on.
    void OnRodoAccepted();
    void OnRodoConsentWithhold();

    template <class V>
    void Reflect(V& v) {
        v.Field("applicationId", applicationId);
        v.Field("AdDelay", AdDelay);
        v.Field("isInterstitialAdShowing", isInterstitialAdShowing);
        v.Field("googlePlayLoggedIn", googlePlayLoggedIn);
        v.Field("serverLoggedIn", serverLoggedIn);
        v.Field("isUserPrefenecesNetworkSync", isUserPrefenecesNetworkSync);
        v.Field("watchedAdPrize", watchedAdPrize);
        v.Field("rateAppPanelFirstAppearAfterSeconds", rateAppPanelFirstAppearAfterSeconds);
        v.Field("rateAppPanelShowFrequencyHours", rateAppPanelShowFrequencyHours);
        v.Field("RateAppsLimit", RateAppsLimit);
        v.Field("showAdsFrequency", showAdsFrequency);
        v.Field("restartAdsFrequency", restartAdsFrequency);
        v.Field("showAdsFirstAppearAfterLevel", showAdsFirstAppearAfterLevel);
        v.Field("showDiscountAdsAfter", showDiscountAdsAfter);
        v.Field("showDiscountAdsRatio", showDiscountAdsRatio);
        v.Field("shopPanelRatio", shopPanelRatio);
        v.Field("shopPanelAfter", shopPanelAfter);
        v.Field("gemsForInterstitialAd", gemsForInterstitialAd);
        v.Field("gemsForRewardAd", gemsForRewardAd);
        v.Field("winMoney", winMoney);
        links.Reflect(v);
    }

private:
    void ApplyDeviceSettings();
    void TakeReleaseSettings();
    void ChoosePlatformLinks();
};
