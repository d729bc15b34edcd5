#pragma once
// How the social-network SDK stand-in behaves (assets/settings/social_sdk.json).

#include "engine/core/asset.hpp"

namespace sdk::social {

class SocialSettings : public engine::Asset {
public:
    // Seconds its start takes on the worker thread.
    double startDelay = 0.5;

    static constexpr const char* kPath = "settings/social_sdk.json";

    template <class V>
    void Reflect(V& v) {
        v.Field("startDelay", startDelay);
    }
};

}  // namespace sdk::social
