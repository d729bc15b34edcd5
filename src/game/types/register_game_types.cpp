/*
 * Gathers the registration functions of the engine and game modules into one call on the registry
 * it is given. The engine's groups run first and the game's follow; each module keeps its own list
 * of names, so a type added to a module already called here needs no change in this function.
 */
#include "game/types/register_game_types.hpp"

#include "engine/anim/register_anim_types.hpp"
#include "engine/path/register_path_types.hpp"
#include "engine/physics/register_physics_types.hpp"
#include "engine/render/register_render_types.hpp"
#include "engine/rig/register_rig_types.hpp"
#include "engine/tween/register_tween_types.hpp"
#include "engine/ui/register_ui_types.hpp"
#include "game/ads/register_ads_types.hpp"
#include "game/analytics/register_analytics_types.hpp"
#include "game/audio/register_audio_types.hpp"
#include "game/bots/register_bots_types.hpp"
#include "game/car/register_car_types.hpp"
#include "game/effects/register_effects_types.hpp"
#include "game/foundation/register_foundation_types.hpp"
#include "game/hazards/register_hazards_types.hpp"
#include "game/houseads/register_houseads_types.hpp"
#include "game/localisation/register_localisation_types.hpp"
#include "game/progress/register_progress_types.hpp"
#include "game/race/register_race_types.hpp"
#include "game/ui/register_ui_types.hpp"

void RegisterGameTypes(engine::Registry& registry) {
    engine::RegisterCoreTypes(registry);
    engine::RegisterPhysicsTypes(registry);
    engine::RegisterPathTypes(registry);
    engine::RegisterRenderTypes(registry);
    engine::RegisterRigTypes(registry);
    engine::tween::RegisterTweenTypes(registry);
    engine::anim::RegisterAnimTypes(registry);
    // The engine's UI types; the unqualified RegisterUiTypes further down is a different function,
    // for the game's own, and neither replaces the other.
    engine::ui::RegisterUiTypes(registry);
    RegisterFoundationTypes(registry);
    RegisterCarTypes(registry);
    RegisterBotsTypes(registry);
    RegisterHazardsTypes(registry);
    // Covers no path types: the paths that spawn points name rely on RegisterPathTypes above.
    RegisterRaceTypes(registry);
    RegisterProgressTypes(registry);
    RegisterAudioTypes(registry);
    RegisterEffectsTypes(registry);
    RegisterUiTypes(registry);
    RegisterHouseadsTypes(registry);
    RegisterAnalyticsTypes(registry);
    RegisterAdsTypes(registry);
    RegisterLocalisationTypes(registry);
}
