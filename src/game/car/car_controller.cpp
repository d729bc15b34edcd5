/*
 * Turns aiming and release calls into car movement, visuals and race events, and runs the car's
 * life from spawn to destruction. OnInputStart, OnInputUpdate and OnFlick come in that order; the
 * release shuts the input off and sets isAfterPush, and from then on Update opens and closes the
 * input as the movement allows. SetInputState overrides that cycle until the next flick. Update
 * also drives the righting of a stranded car, the grace blink and the fall check, all timed on the
 * level clock.
 */
#include "game/car/car_controller.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/car/car_visuals.hpp"
#include "game/car/haptics_manager.hpp"
#include "game/car/player_movement.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/foundation/spawn.hpp"
#include "game/foundation/track.hpp"
#include "game/progress/skin_setter.hpp"
#include "game/progress/skins_library.hpp"
#include "game/progress/user_preferences.hpp"

namespace {

// Input comes back no sooner than this after a flick.
constexpr float kMinFlickDelay = 0.1f;
// A car in its respawn grace is shown and hidden in turn for this long each.
constexpr float kGraceBlink = 0.1f;
// Slower than this a car off its wheels is resting, not tumbling through the air.
constexpr float kRestingSpeed = 0.5f;
// A righted car is lifted this much, so that it drops back onto its wheels.
constexpr float kUprightLift = 0.5f;

// Heading of a strength vector from world forward about world up, -180..180 (+180 for straight
// back, 0 for a zero vector).
float HeadingOf(const engine::Vector3& strength) {
    return engine::SignedAngle(engine::kVectorForward, strength, engine::kVectorUp);
}

}  // namespace

float CarController::FlickDelay() const {
    return static_cast<float>(world().time().timeSinceLevelLoad) - flickTime;
}

bool CarController::CanFlick() const {
    const PlayerMovement* m = movement.get();
    return m && m->IsGrounded() && m->CanPush();
}

void CarController::Awake() {
    // Looked up at once, so the creator can use them before its next statement.
    input = gameObject().GetComponentInChildren<ICarInput>(true);
    // Whatever `track` held before is replaced by the first track found; with none in the scene,
    // Update skips the fall check.
    std::vector<Track*> tracks = world().FindObjectsOfType<Track>();
    track = tracks.empty() ? nullptr : tracks.front();
    if (!input.get())
        engine::log::Warning("car '{}' has no input; it can never be flicked", gameObject().name());
}

void CarController::OnEnable() {
    GameActions::SetControllState.Register(this, &CarController::SetInputState);
}

void CarController::OnDisable() {
    GameActions::SetControllState.Unregister(this, &CarController::SetInputState);
}

void CarController::Start() {
    GameActions::OnCarSpawned.Raise(*this);
}

void CarController::OnInputStart() {
    PlayerMovement* m = movement.get();
    if (!m) return;
    if (CarVisuals* v = visuals.get()) {
        v->ResetRotation(m->GetTrackForward());
        v->SetPointerState(true);
    }
    m->OnFlickStart();
    // Holds off KeepUpright until the release, so a car is not turned over while it is being
    // aimed.
    aiming_ = true;
    GameActions::OnCarAiming.Raise(*this);
}

void CarController::OnInputUpdate(engine::Vector3 strength) {
    PlayerMovement* m = movement.get();
    CarVisuals* v = visuals.get();
    if (!m || !v) return;
    // The heading is measured from +z and then applied to the track's forward, so a strength of
    // (0, 0, 0.5) points straight along the track at half stretch, whichever way the road runs.
    const engine::Vector3 direction =
        engine::RotateAroundUp(m->GetTrackForward(), HeadingOf(strength));
    v->SetStretch(direction, glm::length(strength));
}

void CarController::OnFlick(engine::Vector3 strength) {
    PlayerMovement* m = movement.get();
    if (!m) return;
    // Unit length here lets the flick keep exactly the length of `strength`; a zero strength gives
    // a zero flick.
    const engine::Vector3 forward = glm::normalize(m->GetTrackForward());
    const engine::Vector3 flick =
        engine::RotateAroundUp(forward, HeadingOf(strength)) * glm::length(strength);
    m->OnFlick(flick);
    aiming_ = false;
    lastFlickStrength_ = glm::length(strength);
    if (CarVisuals* v = visuals.get()) {
        v->OnFlick();
        v->SetPointerState(false);
    }
    ICarInput* in = input.get();
    if (in) in->SetInputEnabled(false);
    flickTime = static_cast<float>(world().time().timeSinceLevelLoad);
    isAfterPush = true;
    // Driving off is taking the car back: from here the traps count again.
    EndRespawnGrace();
    if (in && !in->BotInput()) HapticsManager::LightVibration();
    GameActions::OnCarFlicked.Raise(*this);
}

void CarController::GiveRespawnGrace(float seconds) {
    // Ends an earlier grace first, which shows its renderers again. One caught hidden in mid-blink
    // would otherwise fail the enabled test below and stay hidden for good.
    EndRespawnGrace();
    if (seconds <= 0.0f) return;
    graceUntil_ = static_cast<float>(world().time().timeSinceLevelLoad) + seconds;
    for (engine::MeshRenderer* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>())
        if (r->enabled()) graceRenderers_.emplace_back(r);
}

bool CarController::InRespawnGrace() const {
    return graceUntil_ >= 0.0f &&
           static_cast<float>(world().time().timeSinceLevelLoad) < graceUntil_;
}

void CarController::EndRespawnGrace() {
    graceUntil_ = -1.0f;
    for (const engine::Ref<engine::MeshRenderer>& r : graceRenderers_)
        if (r) r->SetEnabled(true);
    graceRenderers_.clear();
}

void CarController::SetSpawnPoint(Spawn* spawn) {
    SpawnPoint = spawn;
}

void CarController::SetInputState(bool value) {
    // Kept apart from the input's own switch, which also goes off after each flick, so HasControl
    // still tells what the race allows.
    hasControl_ = value;
    if (ICarInput* in = input.get()) in->SetInputEnabled(value);
    // Without this, Update would soon switch the input back on after the race had turned it off.
    // It also suspends righting and the landing event until the next flick.
    isAfterPush = false;
}

void CarController::Update() {
    PlayerMovement* m = movement.get();
    if (m && m->IsGrounded() != isGrounded) {
        if (CarVisuals* v = visuals.get()) v->GorundStateChanged(m->IsGrounded());
        isGrounded = m->IsGrounded();
        // Only a landing after a flick is announced; the drop at spawn is not.
        if (isGrounded && isAfterPush) GameActions::OnCarLanded.Raise(*this);
    }
    ICarInput* in = input.get();
    if (isAfterPush && m && in) {
        // Opening waits out the delay, so a car that still counts as pushable just after its
        // release gets no second flick: one flicked at 12.0 s gets its input back after 12.1 s at
        // the earliest. Closing, below, has no delay.
        if (!in->InputEnabled() && m->CanPush() && FlickDelay() > kMinFlickDelay) {
            in->SetInputEnabled(true);
        } else if (in->InputEnabled() && !m->CanPush()) {
            in->SetInputEnabled(false);
        }
    }
    KeepUpright();
    if (graceUntil_ >= 0.0f) {
        const float left = graceUntil_ - static_cast<float>(world().time().timeSinceLevelLoad);
        if (left <= 0.0f) {
            EndRespawnGrace();
        } else {
            // Counts tenths of a second left, even ones shown: 0.35 s left gives 3, hidden; 0.25
            // gives 2, shown. The last tenth gives 0, so the blink ends on a visible car.
            const bool shown = static_cast<int>(left / kGraceBlink) % 2 == 0;
            for (const engine::Ref<engine::MeshRenderer>& r : graceRenderers_)
                if (r) r->SetEnabled(shown);
        }
    }
    // The respawn grace does not hold here: a car that falls below the track is destroyed even
    // while it blinks.
    if (Track* t = track.get(); t && t->IsUnderGround(transform().position())) Destroy();
}

void CarController::KeepUpright() {
    PlayerMovement* m = movement.get();
    engine::Rigidbody* body = m ? m->TargetRig.get() : nullptr;
    const float now = static_cast<float>(world().time().timeSinceLevelLoad);
    // Any of these restarts the wait, so the rest must be unbroken: with uprightAfter at 2, a car
    // still since 10.0 s is righted on the first frame from 12.0 s on.
    if (uprightAfter <= 0.0f || !body || !isAfterPush || aiming_ || m->IsGrounded() ||
        glm::length(body->velocity()) > kRestingSpeed) {
        offWheelsSince_ = -1.0f;
        return;
    }
    if (offWheelsSince_ < 0.0f) offWheelsSince_ = now;
    if (now - offWheelsSince_ < uprightAfter) return;
    offWheelsSince_ = -1.0f;
    // Back on its wheels, facing where it faced (standing on its tail or its nose, where its
    // roof turns from), a little above where it rested.
    engine::Vector3 f = transform().forward();
    // Within about 11 degrees of vertical, forward gives no usable heading. Nose up, the roof
    // points backwards, so its opposite is taken; nose down, the roof already points the way the
    // car faced.
    if (std::abs(f.y) > 0.98f) f = transform().up() * (f.y > 0.0f ? -1.0f : 1.0f);
    const float yaw =
        f.x * f.x + f.z * f.z > 1e-6f ? std::atan2(f.x, f.z) * engine::kRad2Deg : 0.0f;
    body->SetPosition(body->position() + engine::kVectorUp * kUprightLift);
    body->SetRotation(glm::angleAxis(yaw * engine::kDeg2Rad, engine::kVectorUp));
    // Leftover speed or spin would carry over into the drop and could tip the car again.
    body->SetVelocity(engine::Vector3(0.0f));
    body->SetAngularVelocity(engine::Vector3(0.0f));
}

void CarController::Destroy() {
    if (isDestroyed) return;
    if (destroyParticles)
        world().Instantiate(*destroyParticles, transform().position(), engine::kQuaternionIdentity);
    GameActions::OnCarDestroyed.Raise(*this);
    isDestroyed = true;
    world().Destroy(gameObject());
    ICarInput* in = input.get();
    if (in && !in->BotInput()) HapticsManager::MediumVibration();
}

void CarController::SetSkin(const engine::AssetRef<SkinData>& newSkin) {
    ICarInput* in = input.get();
    // A car with no input counts as the player's here, and so gets the equipped skin.
    const bool bot = in && in->BotInput();
    engine::AssetRef<SkinData> chosen;
    if (!bot) {
        // The player's car always wears the equipped skin.
        UserPreferences* preferences = UserPreferences::instance();
        if (skins && preferences)
            chosen = skins->Find(preferences->playerData.skinsManager.Equiped());
    } else {
        chosen = newSkin ? newSkin : (skins ? skins->GetRandom() : nullptr);
    }
    // Stored even when nothing was found, which clears `skin`; the setter is then not called.
    skin = chosen;
    if (SkinSetter* setter = skinSetter.get(); setter && chosen) setter->SetSkin(*chosen);
}
