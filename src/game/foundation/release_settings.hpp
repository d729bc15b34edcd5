#pragma once
// Settings of one release of the game (assets/settings/release.json): the save-file keys, the
// advert account, the app's identifier and its outside links. The two save-file keys keep their
// values from release to release, or the players' saves stop opening.

#include <string>

#include "engine/core/asset.hpp"
#include "game/foundation/outside_links.hpp"

class ReleaseSettings : public engine::Asset {
public:
    // Key (and IV) of the files kept through EncryptedFile, such as the skin progress.
    std::string encryptedFileKey;
    // Key (and IV) of the player record.
    std::string userPreferencesKey;

    // The app's identifier in house-ads requests.
    std::string applicationId;
    // The house-ads service's server (scheme, host and port); empty: no house adverts.
    std::string houseAdsServer;
    // The mediation account: 86 letters, digits, '_' or '-'; the units 16 lower-case hex digits.
    std::string SdkKey;
    std::string InterstitialUnitID;
    std::string RewardedUnitID;
    std::string BannerUnitID;

    OutsideLinks links;

    static constexpr const char* kPath = "settings/release.json";

    template <class V>
    void Reflect(V& v) {
        v.Field("encryptedFileKey", encryptedFileKey);
        v.Field("userPreferencesKey", userPreferencesKey);
        v.Field("applicationId", applicationId);
        v.Field("houseAdsServer", houseAdsServer);
        v.Field("SdkKey", SdkKey);
        v.Field("InterstitialUnitID", InterstitialUnitID);
        v.Field("RewardedUnitID", RewardedUnitID);
        v.Field("BannerUnitID", BannerUnitID);
        links.Reflect(v);
    }
};
