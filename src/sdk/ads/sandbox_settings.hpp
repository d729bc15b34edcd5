#pragma once
// How the sandbox advert network behaves (assets/settings/sandbox_ads.json): how long it takes
// to start and to load, how often it has no advert or fails, how often the banner refreshes and
// how long an advert runs. Times are seconds: starting, loading and showing on the game's clock,
// the banner refresh on the worker thread's wall clock.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"

namespace engine {
class World;
}

namespace sdk::ads {

// The values; SandboxSettings below is the authored file that carries them.
struct SandboxNetwork {
    double initializationDelay = 1.0;
    double loadLatency = 0.5;
    // Chance that a load finds an advert; the rest answer "no fill".
    double fillRate = 1.0;
    // Chance that a load, or a show, fails with one of the error codes.
    double failureRate = 0.0;
    double displayFailureRate = 0.0;
    std::vector<int> errorCodes{-1, -1009, -5001};
    int noFillErrorCode = 204;
    double bannerRefreshPeriod = 30.0;
    double interstitialDuration = 5.0;
    double rewardedDuration = 15.0;
    // An advert may be closed this long after it opened (a rewarded one closed before its
    // duration gives no reward).
    double closableAfter = 3.0;
    int seed = 1;

    // Values out of range are logged, once each with the file and field, and put back in range.
    void Validate(const std::string& shownName);

    template <class V>
    void Reflect(V& v) {
        v.Field("initializationDelay", initializationDelay);
        v.Field("loadLatency", loadLatency);
        v.Field("fillRate", fillRate);
        v.Field("failureRate", failureRate);
        v.Field("displayFailureRate", displayFailureRate);
        v.Field("errorCodes", errorCodes);
        v.Field("noFillErrorCode", noFillErrorCode);
        v.Field("bannerRefreshPeriod", bannerRefreshPeriod);
        v.Field("interstitialDuration", interstitialDuration);
        v.Field("rewardedDuration", rewardedDuration);
        v.Field("closableAfter", closableAfter);
        v.Field("seed", seed);
    }
};

class SandboxSettings : public engine::Asset, public SandboxNetwork {
public:
    static constexpr const char* kPath = "settings/sandbox_ads.json";
    // The world's authored network; the defaults when the file is missing or bad (logged).
    static SandboxNetwork ReadFrom(engine::World& world);

    template <class V>
    void Reflect(V& v) {
        SandboxNetwork::Reflect(v);
    }
};

}  // namespace sdk::ads
