/*
 * Keeps the names of visited adverts in memory and mirrors them to a JSON file. Awake sets the
 * path and replaces the list with what the file holds, so names may be added only after it.
 * AddSeenAd appends and rewrites the whole file, while WasAdVisited searches memory alone. An
 * empty `savePath` means nothing is read or written and the list lasts for this run.
 */
#include "game/houseads/watched_ads_serializer.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/asset_database.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "game/progress/save_file.hpp"

void WatchedAdsSerializer::Awake() {
    const std::filesystem::path folder = engine::Device::Of(world()).persistentDataPath();
    // kFileName starts with a slash, so it is joined as text: "/data" gives "/data/seenads.dat".
    // The path operator `/` would treat it as absolute and drop the folder.
    savePath = folder.empty() ? std::string() : folder.string() + kFileName;
    visitedAds = VisitedAds{};
    if (savePath.empty()) return;
    // With an error code the check reports failure without throwing. It looks at a link itself, so
    // a link whose target is gone still goes on to the read below.
    std::error_code ec;
    // No file yet: nothing was clicked through.
    if (!std::filesystem::exists(std::filesystem::symlink_status(savePath, ec))) return;
    try {
        // Assigned only when the whole record is good; one wrong entry leaves the list empty, not
        // half filled.
        visitedAds = FromJson(engine::AssetDatabase::ReadJsonFile(savePath, savePath), savePath);
    } catch (const engine::LoadError& e) {
        engine::log::Debug("{}; the watched house adverts start empty", e.what());
    }
}

void WatchedAdsSerializer::AddSeenAd(const std::string& adName) {
    visitedAds.listOfVisitedAds.push_back(adName);
    if (savePath.empty()) return;
    try {
        SaveFile::WriteAtomically(savePath, Serialize(visitedAds));
    } catch (const std::exception& e) {
        // Memory still holds the name, so the advert stays hidden for this run.
        engine::log::Debug("cannot save the watched house adverts: {}", e.what());
    }
}

bool WatchedAdsSerializer::WasAdVisited(const std::string& adName) const {
    const auto& list = visitedAds.listOfVisitedAds;
    return std::find(list.begin(), list.end(), adName) != list.end();
}

VisitedAds WatchedAdsSerializer::Read(std::string_view text, const std::string& source,
                                      const engine::JsonLimits& limits) {
    try {
        return FromJson(engine::ParseJson(text, limits), source);
    } catch (const engine::JsonError& e) {
        throw engine::LoadError(source, e.pointer, e.message);
    }
}

VisitedAds WatchedAdsSerializer::FromJson(const engine::Json& j, const std::string& source) {
    auto wrong = [&](const std::string& pointer, const char* expected, const engine::Json& v) {
        return engine::LoadError(
            source, pointer,
            std::string("expected ") + expected + ", found " + engine::JsonTypeName(v));
    };
    // An empty pointer names the whole document. For the list ["a", 5] the error points to
    // "/listOfVisitedAds/1".
    if (!j.is_object()) throw wrong("", "an object", j);
    VisitedAds ads;
    const auto list = j.find("listOfVisitedAds");
    if (list == j.end()) return ads;
    if (!list->is_array()) throw wrong("/listOfVisitedAds", "an array", *list);
    for (size_t i = 0; i < list->size(); ++i) {
        const engine::Json& name = (*list)[i];
        if (!name.is_string())
            throw wrong("/listOfVisitedAds/" + std::to_string(i), "a string", name);
        ads.listOfVisitedAds.push_back(name.get<std::string>());
    }
    return ads;
}

VisitedAds WatchedAdsSerializer::Parse(const std::string& text) {
    try {
        // The + 1 skips the leading slash, so the source is named "seenads.dat".
        return Read(text, kFileName + 1);
    } catch (const engine::LoadError&) {
        return VisitedAds{};
    }
}

std::string WatchedAdsSerializer::Serialize(const VisitedAds& ads) {
    nlohmann::json j = nlohmann::json::object();
    j["listOfVisitedAds"] = ads.listOfVisitedAds;
    // Writes compact text and keeps non-ASCII characters as they are. With `replace`, invalid
    // UTF-8 becomes a replacement character; the default handler would throw and the list would
    // not be saved.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
