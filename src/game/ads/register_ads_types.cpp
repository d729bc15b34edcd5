/*
 * Binds five advert classes to string keys in the registry; the keys "SandboxAdsSettings" and
 * "Sandbox.MediationSdkView" differ from their C++ class names, so data must refer to the key, not
 * the class.
 */
#include "game/ads/register_ads_types.hpp"

#include "game/ads/ads_controller.hpp"
#include "game/ads/mediation_ads_controller.hpp"
#include "game/ads/null_ads_controller.hpp"
#include "sdk/ads/sandbox_ads_view.hpp"
#include "sdk/ads/sandbox_settings.hpp"

void RegisterAdsTypes(engine::Registry& registry) {
    registry.Register<AdsController>("AdsController");
    registry.Register<MediationAdsController>("MediationAdsController");
    registry.Register<NullAdsController>("NullAdsController");
    registry.Register<sdk::ads::SandboxSettings>("SandboxAdsSettings");
    registry.Register<sdk::ads::SandboxAdsView>("Sandbox.MediationSdkView");
}
