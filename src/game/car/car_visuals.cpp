#include "game/car/car_visuals.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace {

// How much of a full stretch unwinds per second after the flick: all of it in 1/8 s.
constexpr float kSnapBackSpeed = 8.0f;
// A detached skid mark stays on the track this long before it goes.
constexpr float kTrailLifetime = 10.0f;

// The shortest turn that takes `from` onto `to`.
engine::Quaternion FromToRotation(const engine::Vector3& from, const engine::Vector3& to) {
    const engine::Vector3 a = glm::normalize(from);
    const engine::Vector3 b = glm::normalize(to);
    const float d = glm::dot(a, b);
    if (d < -0.999999f) {
        // Opposite: half a turn about any axis square to both.
        engine::Vector3 axis = glm::cross(engine::kVectorRight, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(engine::kVectorUp, a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const engine::Vector3 c = glm::cross(a, b);
    return glm::normalize(engine::Quaternion(1.0f + d, c.x, c.y, c.z));
}

bool IsZero(const engine::Vector3& v) {
    return glm::dot(v, v) < 1e-12f;
}

}  // namespace

void CarVisuals::Awake() {
    localTransform = &transform();
}

void CarVisuals::ResetRotation(engine::Vector3 forward) {
    engine::Transform* body = localTransform.get();
    if (!body || IsZero(forward)) return;
    // Tipping the track direction back by a quarter turn gives the ground's normal in the y-z
    // plane: world up on flat track, the slope's normal on a ramp.
    const engine::Vector3 up = engine::AngleAxis(-90.0f, engine::kVectorRight) * forward;
    body->SetRotation(FromToRotation(engine::kVectorUp, up));
}

void CarVisuals::SetPointerState(bool visible) {
    if (engine::GameObject* p = pointer.get()) p->SetActive(visible);
}

void CarVisuals::SetStretch(engine::Vector3 direction, float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    engine::Transform* body = localTransform.get();
    if (body && !IsZero(direction)) body->SetRotation(engine::LookRotation(direction));
    SetState(amount);
}

void CarVisuals::SetState(float amount) {
    const float s = maxStretch * amount;
    if (engine::Transform* b = back.get()) {
        const engine::Vector3 p = b->localPosition();
        b->SetLocalPosition({s, p.y, p.z});
    }
    // A spring authored with no rest length has nothing to scale against; it keeps its scale.
    if (engine::Transform* sp = spring.get(); sp && springDefaultDistance != 0.0f) {
        const engine::Vector3 scale = sp->localScale();
        const float sign = springDefaultDistance < 0.0f ? -1.0f : 1.0f;
        sp->SetLocalScale({sign * std::abs(s / springDefaultDistance), scale.y, scale.z});
    }
    currentAmount = amount;
}

void CarVisuals::OnFlick() {
    if (snapBack_.running()) StopRoutine(snapBack_);
    snapBack_ = StartRoutine(SnapBack());
}

engine::Routine CarVisuals::SnapBack() {
    while (currentAmount > 0.0f) {
        const float step = kSnapBackSpeed * world().time().deltaTime;
        SetState(std::max(0.0f, currentAmount - step));
        co_await engine::NextFrame{};
    }
    if (engine::ParticleSystem* burst = flickParticles.get()) burst->Play(true);
}

void CarVisuals::GorundStateChanged(bool isGrounded) {
    grounded_ = isGrounded;
    UpdateMarks();
}

void CarVisuals::Update() {
    if (grounded_ && groundMask.value != 0) UpdateMarks();
}

bool CarVisuals::OverStillGround(const engine::Transform& anchor) const {
    if (groundMask.value == 0) return true;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world());
    if (!physics) return true;
    constexpr float kLift = 0.3f;
    engine::RaycastHit hit;
    if (!physics->Raycast(anchor.position() + engine::kVectorUp * kLift, -engine::kVectorUp, hit,
                          markReach + kLift, groundMask, engine::QueryTriggerInteraction::Ignore))
        return false;
    // A moving platform has a body of its own; the track has none.
    return hit.rigidbody() == nullptr;
}

void CarVisuals::UpdateMarks() {
    dustOn_.resize(dustParticles.size(), false);
    for (size_t i = 0; i < dustParticles.size(); ++i) {
        engine::ParticleSystem* d = dustParticles[i].get();
        if (!d) continue;
        const bool on = grounded_ && OverStillGround(d->transform());
        if (on == dustOn_[i]) continue;
        dustOn_[i] = on;
        // Stopped, the dust stops emitting and its particles live out.
        if (on) {
            d->Play(true);
        } else {
            d->Stop(true);
        }
    }
    for (const auto& anchor : trails) {
        engine::Transform* a = anchor.get();
        if (!a) continue;
        const bool on = grounded_ && OverStillGround(*a);
        const bool laying = a->childCount() > 0;
        if (on && !laying) {
            if (!trailsTemplate) {
                if (!warnedNoTrailTemplate_) {
                    engine::log::Warning("[CarVisuals] {} has trail anchors but no trailsTemplate",
                                         gameObject().name());
                    warnedNoTrailTemplate_ = true;
                }
                continue;
            }
            world().Instantiate(*trailsTemplate, a);
        } else if (!on && laying) {
            // The mark stays where it was laid and fades on the track.
            engine::Transform* trail = a->GetChild(0);
            trail->SetParent(nullptr, true);
            world().Destroy(trail->gameObject(), kTrailLifetime);
        }
    }
}
