#include "game/houseads/watched_ads_serializer.hpp"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "game/progress/save_file.hpp"

namespace {

constexpr int kMaxDepth = 8;

// The file's text; empty when it is missing, not a regular file, unreadable or too large.
std::string ReadSmallFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > WatchedAdsSerializer::kMaxFileBytes) {
        if (!ec)
            engine::log::Warning("{} is larger than {} bytes; not read", path.string(),
                                 WatchedAdsSerializer::kMaxFileBytes);
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return text;
}

}  // namespace

void WatchedAdsSerializer::Awake() {
    const std::filesystem::path folder = engine::Device::Of(world()).persistentDataPath();
    savePath = folder.empty() ? std::string() : folder.string() + kFileName;
    visitedAds = VisitedAds{};
    if (savePath.empty()) return;
    const std::string text = ReadSmallFile(savePath);
    if (!text.empty()) visitedAds = Parse(text);
}

void WatchedAdsSerializer::AddSeenAd(const std::string& adName) {
    visitedAds.listOfVisitedAds.push_back(adName);
    if (savePath.empty()) return;
    try {
        SaveFile::WriteAtomically(savePath, Serialize(visitedAds));
    } catch (const std::exception& e) {
        // Memory still holds the name, so the advert stays hidden for this run.
        engine::log::Error("cannot save the watched house adverts: {}", e.what());
    }
}

bool WatchedAdsSerializer::WasAdVisited(const std::string& adName) const {
    const auto& list = visitedAds.listOfVisitedAds;
    return std::find(list.begin(), list.end(), adName) != list.end();
}

VisitedAds WatchedAdsSerializer::Parse(const std::string& text) {
    bool tooDeep = false;
    const nlohmann::json::parser_callback_t limit = [&](int depth, nlohmann::json::parse_event_t,
                                                        nlohmann::json&) {
        if (depth > kMaxDepth) tooDeep = true;
        return !tooDeep;
    };
    const nlohmann::json j = nlohmann::json::parse(text, limit, /*allow_exceptions=*/false);
    VisitedAds ads;
    if (tooDeep || !j.is_object()) return ads;
    const auto list = j.find("listOfVisitedAds");
    if (list == j.end() || !list->is_array()) return ads;
    for (const nlohmann::json& name : *list) {
        if (!name.is_string()) return VisitedAds{};
        ads.listOfVisitedAds.push_back(name.get<std::string>());
    }
    return ads;
}

std::string WatchedAdsSerializer::Serialize(const VisitedAds& ads) {
    nlohmann::json j = nlohmann::json::object();
    j["listOfVisitedAds"] = ads.listOfVisitedAds;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
