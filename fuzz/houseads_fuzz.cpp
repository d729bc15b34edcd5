// What the house-ads service and the watched-ads file may hold: an advert record and the list of
// clicked-through adverts. Whatever the text, reading ends with a record or none, and a list
// read back is written back to the same list.

#include "fuzz_support.hpp"
#include "game/houseads/ad_json.hpp"
#include "game/houseads/watched_ads_serializer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::Text(data, size));
    (void)AdJson::Parse(text);
    const VisitedAds ads = WatchedAdsSerializer::Parse(text);
    const VisitedAds again = WatchedAdsSerializer::Parse(WatchedAdsSerializer::Serialize(ads));
    if (again.listOfVisitedAds.size() != ads.listOfVisitedAds.size()) __builtin_trap();
    return 0;
}
