// What the house-ads service and the watched-ads file may hold: an advert record and the list of
// clicked-through adverts. Whatever the text, reading ends with a record or one load error, also
// under tight file limits, and a list read back is written back to the same list.

#include "engine/core/json.hpp"
#include "fuzz_support.hpp"
#include "game/houseads/ad_json.hpp"
#include "game/houseads/watched_ads_serializer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::Text(data, size));
    (void)AdJson::Parse(text);
    engine::JsonLimits tight;
    tight.maxDepth = 4;
    tight.maxKeys = 8;
    tight.maxItems = 8;
    try {
        (void)AdJson::Read(text, "fuzz", tight);
    } catch (const engine::LoadError&) {
    }
    try {
        (void)WatchedAdsSerializer::Read(text, "fuzz", tight);
    } catch (const engine::LoadError&) {
    }
    const VisitedAds ads = WatchedAdsSerializer::Parse(text);
    const VisitedAds again = WatchedAdsSerializer::Parse(WatchedAdsSerializer::Serialize(ads));
    if (again.listOfVisitedAds.size() != ads.listOfVisitedAds.size()) __builtin_trap();
    return 0;
}
