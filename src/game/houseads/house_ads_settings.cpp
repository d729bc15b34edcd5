/*
 * Copies the advert server's address from the release settings into the world's own settings. When
 * those settings are neither loaded nor on disk, or loading them yields nothing, the address keeps
 * the value it already had.
 */
#include "game/houseads/house_ads_settings.hpp"

#include <system_error>

#include "engine/core/asset_database.hpp"
#include "engine/core/world.hpp"
#include "game/foundation/release_settings.hpp"

HouseAdsSettings& HouseAdsSettings::Of(engine::World& world) {
    return world.Service<HouseAdsSettings>();
}

void HouseAdsSettings::Configure(engine::World& world) {
    std::error_code ec;
    if (!world.assets().IsLoaded(ReleaseSettings::kPath) &&
        !std::filesystem::exists(world.assets().FileOf(ReleaseSettings::kPath), ec))
        return;
    const auto release = world.assets().TryLoad<ReleaseSettings>(ReleaseSettings::kPath);
    if (!release) return;
    HouseAdsSettings& settings = Of(world);
    settings.server = release->houseAdsServer;
}
