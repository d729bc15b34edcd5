#pragma once
// Settings of one release of the game (assets/settings/release.json). The two save-file keys
// keep their values from release to release, or the players' saves stop opening.

#include <string>

#include "engine/core/asset.hpp"

class ReleaseSettings : public engine::Asset {
public:
    // Key (and IV) of the files kept through EncryptedFile, such as the skin progress.
    std::string encryptedFileKey;
    // Key (and IV) of the player record.
    std::string userPreferencesKey;
    // The house-ads service's server (scheme, host and port); empty: no house adverts.
    std::string houseAdsServer;
    // The app's identifier, sent in house-ads requests.
    std::string applicationId;

    static constexpr const char* kPath = "settings/release.json";

    template <class V>
    void Reflect(V& v) {
        v.Field("encryptedFileKey", encryptedFileKey);
        v.Field("userPreferencesKey", userPreferencesKey);
        v.Field("houseAdsServer", houseAdsServer);
        v.Field("applicationId", applicationId);
    }
};
