/*
 * Links seven component types to string names in the registry. The strings are independent of the
 * C++ identifiers: a class can be renamed without touching scenes, but a changed string no longer
 * matches scene files that still carry the old one.
 */
#include "game/houseads/register_houseads_types.hpp"

#include "game/houseads/ads_animations_controller.hpp"
#include "game/houseads/banner_ads.hpp"
#include "game/houseads/full_screen_ad.hpp"
#include "game/houseads/little_http_network_requester.hpp"
#include "game/houseads/network_ads_manager.hpp"
#include "game/houseads/special_banner_ad.hpp"
#include "game/houseads/watched_ads_serializer.hpp"

void RegisterHouseadsTypes(engine::Registry& registry) {
    registry.Register<LittleRequester::LittleHttpNetworkRequester>(
        "LittleRequester.LittleHttpNetworkRequester");
    registry.Register<NetworkAdsManager>("NetworkAdsManager");
    registry.Register<WatchedAdsSerializer>("WatchedAdsSerializer");
    registry.Register<FullScreenAd>("FullScreenAd");
    registry.Register<AdsAnimationsController>("AdsAnimationsController");
    registry.Register<SpecialBannerAd>("SpecialBannerAd");
    registry.Register<BannerAds>("BannerAds");
}
