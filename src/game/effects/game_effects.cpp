/*
 * Answers race events with spawned prefabs, and shakes the main camera's rig when the player's car
 * is destroyed. The handlers are attached from OnEnable until OnDisable. Each one needs settings,
 * weighs player against bot, and passes the matching EffectSpawn to Spawn; without settings it
 * does nothing.
 */
#include "game/effects/game_effects.hpp"

#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/rig/follow_camera.hpp"
#include "game/car/car_controller.hpp"
#include "game/car/i_car_input.hpp"
#include "game/foundation/game_actions.hpp"

void GameEffects::OnEnable() {
    GameActions::OnCarDestroyed.Register(this, &GameEffects::OnCarDestroyed);
    GameActions::OnCarLanded.Register(this, &GameEffects::OnCarLanded);
    GameActions::OnCarFlicked.Register(this, &GameEffects::OnCarFlicked);
    GameActions::OnFinishEnter.Register(this, &GameEffects::OnFinishEnter);
}

// Mirrors OnEnable pair by pair: the lists are static, so a handler left registered would still
// point at this object after it is gone.
void GameEffects::OnDisable() {
    GameActions::OnCarDestroyed.Unregister(this, &GameEffects::OnCarDestroyed);
    GameActions::OnCarLanded.Unregister(this, &GameEffects::OnCarLanded);
    GameActions::OnCarFlicked.Unregister(this, &GameEffects::OnCarFlicked);
    GameActions::OnFinishEnter.Unregister(this, &GameEffects::OnFinishEnter);
}

// A car without an input counts as not the player's, so it is treated like a bot.
bool GameEffects::IsPlayers(CarController& car) {
    ICarInput* input = car.input.get();
    return input && !input->BotInput();
}

engine::GameObject* GameEffects::Spawn(const EffectSpawn& effect, CarController& car) {
    if (!effect.prefab) return nullptr;
    engine::GameObject* spawned =
        effect.attach ? world().Instantiate(*effect.prefab, &car.transform())
                      : world().Instantiate(*effect.prefab, car.transform().position(),
                                            engine::kQuaternionIdentity);
    // A lifetime of zero or less schedules no removal here.
    if (spawned && effect.lifetime > 0.0f) world().Destroy(spawned, effect.lifetime);
    return spawned;
}

void GameEffects::OnCarDestroyed(CarController& car) {
    if (!settings) return;
    const bool player = IsPlayers(car);
    if (player || settings->botEffects) Spawn(settings->crash, car);
    // From here on only the player's crash matters: a bot's never shakes the view.
    if (!player) return;
    if (engine::Camera* camera = engine::Camera::main(world()))
        if (auto* rig = camera->GetComponent<engine::FollowCamera>())
            rig->Shake(settings->crashShake, settings->crashShakeSeconds);
}

void GameEffects::OnCarLanded(CarController& car) {
    if (settings && (settings->botEffects || IsPlayers(car))) Spawn(settings->landing, car);
}

void GameEffects::OnCarFlicked(CarController& car) {
    // The threshold itself passes: with strongFlick at 0.7, a flick of exactly that strength
    // leaves a streak.
    if (!settings || car.lastFlickStrength() < settings->strongFlick) return;
    if (settings->botEffects || IsPlayers(car)) Spawn(settings->flickStreak, car);
}

// botEffects is not consulted, so a finishing bot shows nothing.
void GameEffects::OnFinishEnter(CarController& car) {
    if (settings && IsPlayers(car)) Spawn(settings->finish, car);
}
