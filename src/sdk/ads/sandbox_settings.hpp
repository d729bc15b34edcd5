#pragma once
// How the sandbox advert network behaves (assets/settings/sandbox_ads.json): how long it takes
// to start and to load, how often it has no advert or fails, how often the banner refreshes and
// how long an advert runs. Times are seconds: starting, loading and showing in game-clock real
// time, the banner refresh on the worker thread's wall clock.

#include <cstdint>
#include <string>
#include <vector>

namespace sdk::ads {

struct SandboxSettings {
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
    // An advert may be closed this long after it opened (a rewarded one closed earlier than its
    // duration gives no reward).
    double closableAfter = 3.0;
    std::uint64_t seed = 1;

    static constexpr const char* kPath = "settings/sandbox_ads.json";
    // Reads the file; a missing file keeps the defaults, a bad value is logged once with its
    // pointer and keeps its default.
    static SandboxSettings Read(const std::string& file, const std::string& shownName);
};

}  // namespace sdk::ads
