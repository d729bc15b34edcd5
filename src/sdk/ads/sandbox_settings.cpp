/*
 * Loads the authored advert network values and pulls out-of-range numbers back to their nearest
 * limit. ReadFrom copies the network part out of the loaded asset and runs Validate on the copy,
 * which passes the delays, rates and durations through Range one by one, so one bad field leaves
 * the others as authored.
 */
#include "sdk/ads/sandbox_settings.hpp"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace sdk::ads {

namespace {

// Both limits are allowed values. A fillRate of 1.4 is logged and becomes 1.0; exactly 1.0 passes
// silently.
void Range(double& value, double low, double high, const char* key, const std::string& shown) {
    if (value >= low && value <= high) return;
    engine::log::Error("{}: /{} is {}, outside {} to {}; {} is used", shown, key, value, low, high,
                       std::clamp(value, low, high));
    value = std::clamp(value, low, high);
}

}  // namespace

SandboxNetwork SandboxSettings::ReadFrom(engine::World& world) {
    std::error_code ec;
    // Tested before loading, so an absent file gives the defaults without reaching TryLoad;
    // passing ec keeps a filesystem error from throwing.
    if (!std::filesystem::is_regular_file(world.assets().FileOf(kPath), ec)) return {};
    auto loaded = world.assets().TryLoad<SandboxSettings>(kPath);
    if (!loaded) return {};
    SandboxNetwork s = *loaded;
    s.Validate(kPath);
    return s;
}

void SandboxNetwork::Validate(const std::string& shown) {
    Range(initializationDelay, 0.0, 3600.0, "initializationDelay", shown);
    Range(loadLatency, 0.0, 3600.0, "loadLatency", shown);
    Range(fillRate, 0.0, 1.0, "fillRate", shown);
    Range(failureRate, 0.0, 1.0, "failureRate", shown);
    Range(displayFailureRate, 0.0, 1.0, "displayFailureRate", shown);
    // A refresh faster than this would only busy the worker thread.
    Range(bannerRefreshPeriod, 0.05, 3600.0, "bannerRefreshPeriod", shown);
    Range(interstitialDuration, 0.0, 3600.0, "interstitialDuration", shown);
    Range(rewardedDuration, 0.0, 3600.0, "rewardedDuration", shown);
    Range(closableAfter, 0.0, 3600.0, "closableAfter", shown);
    // After this the list holds at least one code.
    if (errorCodes.empty()) {
        engine::log::Error("{}: /errorCodes is empty; -1 is used", shown);
        errorCodes = {-1};
    }
}

}  // namespace sdk::ads
