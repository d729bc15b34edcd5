#pragma once
// A world for the advert tests: its own assets folder with the release settings and sandbox
// network settings the test chooses, its own storage folder, a clock the test steps, and the
// SDK files read back as JSON lines.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "game/ads/ads_controller.hpp"
#include "game/ads/register_ads_types.hpp"
#include "game/analytics/register_analytics_types.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/register_foundation_types.hpp"
#include "game/foundation/release_settings.hpp"
#include "sdk/ads/mediation_sdk.hpp"
#include "sdk/metrics/metrics.hpp"
#include "sdk/social/social.hpp"
#include "support/scratch_folder.hpp"

namespace ads_test {

inline constexpr const char* kKey =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-abcdefghijklmnopqrstuv";
inline constexpr const char* kInterstitial = "0123456789abcdef";
inline constexpr const char* kRewarded = "fedcba9876543210";
inline constexpr const char* kBanner = "00112233445566aa";

// A network that starts and loads within the first frame and always has an advert.
inline sdk::ads::SandboxNetwork InstantNetwork() {
    sdk::ads::SandboxNetwork s;
    s.initializationDelay = 0.0;
    s.loadLatency = 0.0;
    s.fillRate = 1.0;
    s.failureRate = 0.0;
    s.bannerRefreshPeriod = 3600.0;
    s.interstitialDuration = 5.0;
    s.rewardedDuration = 10.0;
    s.closableAfter = 2.0;
    return s;
}

inline std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class AdsWorld : public ::testing::Test {
protected:
    AdsWorld() {
        engine::RegisterCoreTypes(registry);
        RegisterFoundationTypes(registry);
        RegisterAnalyticsTypes(registry);
        RegisterAdsTypes(registry);
        registry.Register<ReleaseSettings>("ReleaseSettings");
        root = scratch_.path();
        std::filesystem::create_directories(root / "assets" / "settings");
        std::filesystem::create_directories(root / "data");
        WriteRelease(kKey, kInterstitial, kRewarded, kBanner);
        Globals::AdsAllowed = true;
        Globals::BannersAllowed = true;
        AdsController::AD_DELAY = 30.0f;
    }
    ~AdsWorld() override { world.reset(); }

    void WriteRelease(const std::string& key, const std::string& interstitial,
                      const std::string& rewarded, const std::string& banner) {
        std::ofstream(root / "assets" / "settings" / "release.json")
            << R"({"type": "ReleaseSettings", "SdkKey": ")" << key
            << R"(", "InterstitialUnitID": ")" << interstitial << R"(", "RewardedUnitID": ")"
            << rewarded << R"(", "BannerUnitID": ")" << banner << R"("})";
    }

    // Makes the world with the network settings; the facade is not made yet.
    void Start(const sdk::ads::SandboxNetwork& network = InstantNetwork()) {
        world = std::make_unique<engine::World>(
            registry, engine::Project{},
            engine::WorldOptions{.simulatedClock = true, .assetsRoot = root / "assets"});
        engine::Device& device = engine::Device::Of(*world);
        device.SetPersistentDataPath(root / "data");
        device.SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        sdk::ads::MediationSdk::Of(*world).Configure(network);
    }

    // Makes the facade and runs one frame, so that an instant network has started and loaded.
    AdsController& Facade() {
        AdsController* ads = AdsController::instance();
        EXPECT_NE(ads, nullptr);
        world->Step(kFrame);
        world->Step(kFrame);
        return *ads;
    }

    void Seconds(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i)
            world->Step(kFrame);
    }

    sdk::ads::MediationSdk& Sdk() { return sdk::ads::MediationSdk::Of(*world); }
    sdk::metrics::Metrics& Metrics() { return sdk::metrics::Metrics::Of(*world); }

    // The metrics events so far as "name result placement" lines, for compact expectations.
    std::vector<std::string> MetricsSummary() {
        std::vector<std::string> out;
        for (const auto& e : Metrics().reported()) {
            std::string line = e.name;
            for (const auto& [key, value] : e.params.entries()) {
                if (key == "ad_type" || key == "placement" || key == "result")
                    line += " " + std::get<std::string>(value);
            }
            out.push_back(line);
        }
        return out;
    }

    static constexpr double kFrame = 1.0 / 60.0;
    engine::Registry registry;
    testsupport::ScratchFolder scratch_{"ads"};
    std::filesystem::path root;
    std::unique_ptr<engine::World> world;
};

}  // namespace ads_test
