#pragma once
// The root of every car, the player's and the bots'. It turns the three steps of a flick (begin
// aiming, update the aim, release) into calls on the car's movement and visuals, decides when
// the car may be flicked again, destroys the car when it falls below the track, and knows the
// spawn point where the car comes back.
//
// A strength vector is horizontal: its heading is taken from world forward (+z) and re-applied
// along the track under the car; its length, 0 to 1, is the flick strength.

#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/car/car_visuals.hpp"
#include "game/car/i_car_input.hpp"
#include "game/car/player_movement.hpp"
#include "game/foundation/spawn.hpp"
#include "game/foundation/track.hpp"
#include "game/progress/skin_setter.hpp"
#include "game/progress/skins_library.hpp"

class CarController : public engine::Behaviour {
public:
    engine::Ref<Spawn> SpawnPoint;
    engine::Ref<CarVisuals> visuals;
    engine::Ref<PlayerMovement> movement;
    // The first component on the car or below it that implements ICarInput.
    engine::Ref<ICarInput> input;
    // Skin application: the setter that puts a skin's material on the body, the library to
    // draw a bot's skin from, and the skin worn.
    engine::Ref<SkinSetter> skinSetter;
    engine::AssetRef<SkinsLibrary> skins;
    engine::AssetRef<SkinData> skin;
    // Level clock at the last flick.
    float flickTime = 0.0f;
    // From the first flick on, input comes and goes with the car's ground contact and speed.
    bool isAfterPush = false;
    // Created where the car is destroyed.
    engine::AssetRef<engine::Prefab> destroyParticles;
    bool isGrounded = false;
    engine::Ref<Track> track;
    bool isDestroyed = false;
    bool finished = false;
    // Seconds a flicked car may rest where its ground probe finds no ground (on its end against
    // another car, on its roof) before it is set back on its wheels; it could never be flicked
    // again otherwise. 0 never rights it.
    float uprightAfter = 0.0f;

    // Seconds of level clock since the last flick.
    float FlickDelay() const;
    // On the ground and slow enough to be pushed.
    bool CanFlick() const;
    // How hard the last flick was, 0 to 1.
    float lastFlickStrength() const { return lastFlickStrength_; }

    void OnInputStart();
    void OnInputUpdate(engine::Vector3 strength);
    void OnFlick(engine::Vector3 strength);
    void SetSpawnPoint(Spawn* spawn);
    void SetFinished(bool value) { finished = value; }
    // Traps spare the car for `seconds` of level clock or until its next flick, whichever comes
    // first, and it blinks meanwhile; 0 or less spares nothing. Given to a re-created car.
    void GiveRespawnGrace(float seconds);
    bool InRespawnGrace() const;
    // Destroys the car once: the destruction effect, OnCarDestroyed, then the object goes at the
    // end of the frame. Traps call it; so does the fall check.
    void Destroy();
    // The handler on SetControllState.
    void SetInputState(bool value);
    // Whether the race lets the car be driven (the last SetInputState; true until one comes):
    // not before the countdown has run out.
    bool HasControl() const { return hasControl_; }
    // Wears a skin: the player's car the equipped one, whatever is given; a bot the given one, or
    // one drawn from `skins` when none is given (a new bot).
    void SetSkin(const engine::AssetRef<SkinData>& newSkin);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("SpawnPoint", SpawnPoint);
        v.Field("visuals", visuals);
        v.Field("movement", movement);
        v.Field("skinSetter", skinSetter);
        v.Field("skins", skins);
        v.Field("skin", skin);
        v.Field("flickTime", flickTime);
        v.Field("isAfterPush", isAfterPush);
        v.Field("destroyParticles", destroyParticles);
        v.Field("isGrounded", isGrounded);
        v.Field("track", track);
        v.Field("isDestroyed", isDestroyed);
        v.Field("finished", finished);
        v.Field("uprightAfter", uprightAfter);
        v.Operation("OnInputStart", &CarController::OnInputStart);
        v.Operation("OnInputUpdate", &CarController::OnInputUpdate);
        v.Operation("OnFlick", &CarController::OnFlick);
        v.Operation("SetFinished", &CarController::SetFinished);
        v.Operation("Destroy", &CarController::Destroy);
        v.Operation("SetInputState", &CarController::SetInputState);
    }

private:
    void EndRespawnGrace();
    // Rights a car that rests off its wheels for uprightAfter seconds.
    void KeepUpright();

    float lastFlickStrength_ = 0.0f;
    // Level clock at which the respawn grace ends; negative: none.
    float graceUntil_ = -1.0f;
    // Level clock since which the car has rested off its wheels; negative while it does not.
    float offWheelsSince_ = -1.0f;
    bool aiming_ = false;
    bool hasControl_ = true;
    // What blinks during the grace: the renderers that were showing when it began.
    std::vector<engine::Ref<engine::MeshRenderer>> graceRenderers_;
};
