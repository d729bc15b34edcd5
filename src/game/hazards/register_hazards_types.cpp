/*
 * Binds each hazard and prop component to the name under which level data refers to it, as in
 * "type": "Guideway" or "component": "Trap". The names equal the class names, underscores
 * included, and data that uses one no longer matches if its string here changes. Fields and
 * operations are not listed here, since each type names its own in Reflect. A new component of
 * this group needs its header included and a Register call of its own.
 */
#include "game/hazards/register_hazards_types.hpp"

#include "game/hazards/collision_templates_spawner.hpp"
#include "game/hazards/destroy_delayed.hpp"
#include "game/hazards/enter_detector.hpp"
#include "game/hazards/ground_collider_generator.hpp"
#include "game/hazards/guideway.hpp"
#include "game/hazards/guideway_walker.hpp"
#include "game/hazards/level_restart_listener.hpp"
#include "game/hazards/platform_fences.hpp"
#include "game/hazards/push_rigid_body.hpp"
#include "game/hazards/restart_scene.hpp"
#include "game/hazards/spawn_template.hpp"
#include "game/hazards/trap.hpp"
#include "game/hazards/trap_blocker_view.hpp"
#include "game/hazards/trap_hammer_view.hpp"
#include "game/hazards/trap_wall.hpp"
#include "game/hazards/turn_point.hpp"
#include "game/hazards/turn_rotator.hpp"

void RegisterHazardsTypes(engine::Registry& registry) {
    registry.Register<GroundColliderGenerator>("GroundColliderGenerator");
    registry.Register<EnterDetector>("EnterDetector");
    registry.Register<Trap>("Trap");
    registry.Register<PushRigidBody>("PushRigidBody");
    registry.Register<Trap_HammerView>("Trap_HammerView");
    registry.Register<Trap_BlockerView>("Trap_BlockerView");
    registry.Register<Trap_Wall>("Trap_Wall");
    registry.Register<LevelRestartListener>("LevelRestartListener");
    registry.Register<Guideway>("Guideway");
    registry.Register<GuidewayWalker>("GuidewayWalker");
    registry.Register<TurnPoint>("TurnPoint");
    registry.Register<TurnRotator>("TurnRotator");
    registry.Register<CollisionTemplatesSpawner>("CollisionTemplatesSpawner");
    registry.Register<SpawnTemplate>("SpawnTemplate");
    registry.Register<DestroyDelayed>("DestroyDelayed");
    registry.Register<PlatformFences>("PlatformFences");
    registry.Register<RestartScene>("RestartScene");
}
