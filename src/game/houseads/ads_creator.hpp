#pragma once
// Builds the view a house advert asks for: a full-screen panel or a special banner.

#include "game/houseads/ad_json.hpp"

namespace engine {
class World;
}

namespace AdsCreator {

inline constexpr const char* kFullScreenTemplate = "resources/UI_FullScreenAd.json";

// Show type 1: full screen; 2: special banner; anything else: nothing. False when no view was
// made.
bool CreateAdFromJson(engine::World& world, const AdJson& adJson);
bool CreateFullScreenAd(engine::World& world, const AdJson& adJson);
bool CreateSpecialBannerAd(engine::World& world, const AdJson& adJson);

}  // namespace AdsCreator
