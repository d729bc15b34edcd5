/*
 * Turns an advert's show type into a view: each builder makes a game object, adds the matching
 * component and hands it the record. A true result means the object was made, not that the advert
 * is already on screen.
 */
#include "game/houseads/ads_creator.hpp"

#include "engine/core/asset_database.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/world.hpp"
#include "game/houseads/full_screen_ad.hpp"
#include "game/houseads/special_banner_ad.hpp"

namespace AdsCreator {

bool CreateAdFromJson(engine::World& world, const AdJson& adJson) {
    switch (adJson.ShowType) {
        case static_cast<int>(AdShowType::SpecialBanner):
            return CreateSpecialBannerAd(world, adJson);
        case static_cast<int>(AdShowType::FullScreen):
            return CreateFullScreenAd(world, adJson);
        default:
            return false;
    }
}

bool CreateFullScreenAd(engine::World& world, const AdJson& adJson) {
    const auto prefab = world.assets().TryLoad<engine::Prefab>(kFullScreenTemplate);
    if (!prefab) return false;  // the loader logged why
    engine::GameObject* panel = world.Instantiate(*prefab);
    panel->SetName("UI_FullScreenAd");
    FullScreenAd* ad = panel->AddComponent<FullScreenAd>();
    // Stores a copy of the record and asks for its three pictures at once, so the panel appears
    // later, or is settled as dropped if one of them fails.
    ad->SetAdJson(adJson);
    return true;
}

bool CreateSpecialBannerAd(engine::World& world, const AdJson& adJson) {
    engine::GameObject* holder = world.CreateGameObject("UI_SpecialBannerAd");
    SpecialBannerAd* banner = holder->AddComponent<SpecialBannerAd>();
    banner->SetAdJson(adJson);
    return true;
}

}  // namespace AdsCreator
