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

    static constexpr const char* kPath = "settings/release.json";

    template <class V>
    void Reflect(V& v) {
        v.Field("encryptedFileKey", encryptedFileKey);
        v.Field("userPreferencesKey", userPreferencesKey);
    }
};
