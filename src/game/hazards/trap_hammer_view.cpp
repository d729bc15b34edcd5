/*
 * Builds one looping tween up front and leaves it paused, so enabling the hammer only has to book
 * the delayed start that restarts it. Strike is fired from inside that tween and thus keeps in
 * step with the swing without a timer of its own. Destroying the hammer kills the tween, whose
 * callback holds a bare pointer to it.
 */
#include "game/hazards/trap_hammer_view.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/tween/shortcuts.hpp"

void Trap_HammerView::Awake() {
    const engine::Vector3 e = transform().eulerAngles();
    const float a = animationTime;
    namespace tween = engine::tween;
    sequence = tween::Sequence(world());
    sequence.Append(tween::Rotate(transform(), {0.0f, e.y, e.z + rotateAngle}, a)
                        .SetEase(tween::Ease::OutBack));
    sequence.AppendInterval(touchDelay);
    sequence.Append(tween::Rotate(transform(), e, a).SetEase(tween::Ease::OutBack));
    sequence.AppendInterval(betweenDelay);
    // Timed from the start of the cycle: with the defaults 1 + 1 + 0.15 = 2.15 s, inside the
    // return swing from 2 s to 3 s.
    sequence.InsertCallback(a + touchDelay + kStrikeAfterReturn, [this] { Strike(); });
    sequence.SetLoops(-1).SetTarget(this).Paused();
}

void Trap_HammerView::OnEnable() {
    start_.Book(*this, initialDelay, [this] { StartSequence(); });
}

void Trap_HammerView::OnDisable() {
    start_.Cancelled();
}

void Trap_HammerView::OnDestroy() {
    sequence.Kill();
}

void Trap_HammerView::StartSequence() {
    start_.Done();
    sequence.Restart();
}

void Trap_HammerView::Strike() {
    if (!headTransform || !hitParticles) return;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world());
    if (!physics) return;
    engine::RaycastHit hit;
    if (!physics->Raycast(headTransform->position(), -engine::kVectorUp, hit, kStrikeProbe,
                          groundLayer)) {
        return;
    }
    world().Instantiate(*hitParticles, hit.point + engine::kVectorUp * kStrikeLift,
                        engine::kQuaternionIdentity);
}
