#include "sdk/ads/sandbox_settings.hpp"

#include <filesystem>

#include "engine/core/asset_database.hpp"
#include "engine/core/log.hpp"

namespace sdk::ads {

namespace {

void Seconds(const engine::Json& j, const char* key, double& out, const std::string& shown) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number() || it->get<double>() < 0.0 || it->get<double>() > 3600.0) {
        engine::log::Error("{}: /{} must be a number of seconds from 0 to 3600", shown, key);
        return;
    }
    out = it->get<double>();
}

void Chance(const engine::Json& j, const char* key, double& out, const std::string& shown) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number() || it->get<double>() < 0.0 || it->get<double>() > 1.0) {
        engine::log::Error("{}: /{} must be a number from 0 to 1", shown, key);
        return;
    }
    out = it->get<double>();
}

void Code(const engine::Json& j, const char* key, int& out, const std::string& shown) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number_integer()) {
        engine::log::Error("{}: /{} must be a whole number", shown, key);
        return;
    }
    out = it->get<int>();
}

}  // namespace

SandboxSettings SandboxSettings::Read(const std::string& file, const std::string& shown) {
    SandboxSettings s;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return s;
    engine::Json j;
    try {
        j = engine::AssetDatabase::ReadJsonFile(file, shown);
    } catch (const std::exception& e) {
        engine::log::Error("{}", e.what());
        return s;
    }
    if (!j.is_object()) {
        engine::log::Error("{}: the settings must be a JSON object", shown);
        return s;
    }
    Seconds(j, "initializationDelay", s.initializationDelay, shown);
    Seconds(j, "loadLatency", s.loadLatency, shown);
    Chance(j, "fillRate", s.fillRate, shown);
    Chance(j, "failureRate", s.failureRate, shown);
    Chance(j, "displayFailureRate", s.displayFailureRate, shown);
    Code(j, "noFillErrorCode", s.noFillErrorCode, shown);
    Seconds(j, "bannerRefreshPeriod", s.bannerRefreshPeriod, shown);
    Seconds(j, "interstitialDuration", s.interstitialDuration, shown);
    Seconds(j, "rewardedDuration", s.rewardedDuration, shown);
    Seconds(j, "closableAfter", s.closableAfter, shown);
    if (s.bannerRefreshPeriod < 0.05) {
        engine::log::Error("{}: /bannerRefreshPeriod must be at least 0.05 seconds", shown);
        s.bannerRefreshPeriod = 0.05;
    }
    if (const auto it = j.find("errorCodes"); it != j.end()) {
        std::vector<int> codes;
        bool ok = it->is_array() && !it->empty() && it->size() <= 64;
        if (ok) {
            for (const auto& c : *it) {
                if (!c.is_number_integer()) {
                    ok = false;
                    break;
                }
                codes.push_back(c.get<int>());
            }
        }
        if (ok) {
            s.errorCodes = std::move(codes);
        } else {
            engine::log::Error("{}: /errorCodes must be a list of 1 to 64 whole numbers", shown);
        }
    }
    if (const auto it = j.find("seed"); it != j.end()) {
        if (it->is_number_unsigned()) {
            s.seed = it->get<std::uint64_t>();
        } else {
            engine::log::Error("{}: /seed must be a whole number, 0 or more", shown);
        }
    }
    return s;
}

}  // namespace sdk::ads
