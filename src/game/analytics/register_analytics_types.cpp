/*
 * Registers the social SDK's controller and its settings; the settings class goes under
 * "SocialSdkSettings", not its own name.
 */
#include "game/analytics/register_analytics_types.hpp"

#include "game/analytics/social_sdk_controller.hpp"
#include "sdk/social/social_settings.hpp"

void RegisterAnalyticsTypes(engine::Registry& registry) {
    registry.Register<SocialSdkController>("SocialSdkController");
    registry.Register<sdk::social::SocialSettings>("SocialSdkSettings");
}
