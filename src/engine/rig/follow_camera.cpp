#include "engine/rig/follow_camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"

namespace engine {

Vector3 FollowCamera::DesiredPosition() const {
    const Transform* target = Follow.get();
    if (!target) return transform().position();
    Vector3 offset = followOffset;
    if (offsetSpace == FollowOffsetSpace::TargetYaw) {
        const Vector3 f = target->forward();
        if (f.x * f.x + f.z * f.z > 1e-8f) {
            const float yaw = std::atan2(f.x, f.z) * kRad2Deg;
            offset = RotateAroundUp(offset, yaw);
        }
    } else if (offsetSpace == FollowOffsetSpace::Heading) {
        offset = RotateAroundUp(offset, heading_);
    }
    return target->position() + offset;
}

Vector3 FollowCamera::LookAtOffsetNow() const {
    return offsetSpace == FollowOffsetSpace::Heading ? RotateAroundUp(lookAtOffset, heading_)
                                                     : lookAtOffset;
}

void FollowCamera::FitWidth() {
    // Untouched until asked: then the authored value is kept to widen from (and to go back to).
    if (minHorizontalFieldOfView <= 0.0f && authoredFieldOfView_ < 0.0f) return;
    Camera* camera = GetComponent<Camera>();
    if (!camera) return;
    if (authoredFieldOfView_ < 0.0f) authoredFieldOfView_ = camera->fieldOfView;
    float fov = authoredFieldOfView_;
    const float aspect = camera->aspect();
    if (minHorizontalFieldOfView > 0.0f && aspect > 0.0f) {
        const float across = std::min(minHorizontalFieldOfView, 179.0f) * kDeg2Rad;
        const float needed = 2.0f * std::atan(std::tan(0.5f * across) / aspect) * kRad2Deg;
        fov = std::max(fov, std::min(needed, 170.0f));
    }
    camera->fieldOfView = fov;
}

void FollowCamera::TurnHeading(float dt) {
    // The short way round: from 170 to -170 is 20 degrees, not 340.
    const float gap = std::remainder(targetHeading_ - heading_, 360.0f);
    if (dt < 0.0f || headingDamping <= 0.0f) {
        heading_ += gap;
    } else {
        heading_ += gap * (1.0f - std::exp(-dt / headingDamping * 3.0f));
    }
    heading_ = std::remainder(heading_, 360.0f);
}

Quaternion FollowCamera::Framing(const Vector3& to) const {
    Quaternion look = LookRotation(to, kVectorUp);
    const Transform* follow = Follow.get();
    if (frameAt < 0.0f || !follow) return look;
    const Camera* camera = GetComponent<Camera>();
    const float fov = (camera ? camera->fieldOfView : 60.0f) * kDeg2Rad;
    // Heading of the aim, then the tilt that puts the follow target at frameAt of the height.
    const Vector3 flat(to.x, 0.0f, to.z);
    if (glm::length(flat) < 1e-4f) return look;
    const Vector3 heading = glm::normalize(flat);
    const Vector3 c = follow->position() - transform().position();
    const float along = glm::dot(c, heading);
    if (along < 1e-3f) return look;  // the target is beside or behind: plain aim
    const float elevation = std::atan2(c.y, along);
    const float onScreen =
        std::atan((2.0f * std::clamp(frameAt, 0.0f, 1.0f) - 1.0f) * std::tan(0.5f * fov));
    const float pitchDown = onScreen - elevation;
    const Vector3 dir = heading * std::cos(pitchDown) - kVectorUp * std::sin(pitchDown);
    return LookRotation(dir, kVectorUp);
}

void FollowCamera::Aim(float dt) {
    const Transform* target = LookAt.get();
    if (!target) return;
    const Vector3 to = target->position() + LookAtOffsetNow() - transform().position();
    if (glm::length(to) < 1e-5f) return;
    const Quaternion desired = Framing(to);
    if (lookAtDamping <= 0.0f || dt < 0.0f) {
        transform().SetRotation(desired);
        return;
    }
    // Closes the same share of the gap per second whatever the frame rate.
    const float t = 1.0f - std::exp(-dt / lookAtDamping * 3.0f);
    transform().SetRotation(glm::slerp(transform().rotation(), desired, t));
}

Vector3 FollowCamera::Unobstructed(const Vector3& wanted, float dt) {
    obstructed_ = false;
    Transform* target = Follow.get();
    if (!target || collisionLayers.value == 0) return wanted;
    PhysicsWorld* physics = world().GetSystem<PhysicsWorld>();
    if (!physics) return wanted;
    const Vector3 pivot = target->position() + kVectorUp * collisionPivotHeight;
    const Vector3 toWanted = wanted - pivot;
    const float distance = glm::length(toWanted);
    if (distance < 1e-4f) return wanted;
    const Vector3 dir = toWanted / distance;
    // A ray down the middle and four round it at the camera's radius: a thin sweep of its size.
    Vector3 side = glm::cross(kVectorUp, dir);
    side = glm::length(side) > 1e-4f ? glm::normalize(side) : kVectorRight;
    const Vector3 up = glm::cross(dir, side);
    const float r = std::max(0.0f, collisionRadius);
    const Vector3 starts[] = {Vector3(0.0f), side * r, -side * r, up * r, -up * r};
    float allowed = distance;
    bool underFloor = false;
    for (const Vector3& s : starts) {
        RaycastHit hit;
        if (physics->Raycast(pivot + s, dir, hit, distance + r, collisionLayers,
                             QueryTriggerInteraction::Ignore)) {
            // Loose things (bricks knocked about, other cars) fly past: no reason to dive in.
            const Rigidbody* body = hit.rigidbody();
            if (body && !body->isKinematic()) continue;
            allowed = std::min(allowed, hit.distance - r);
            // Hit from below, just over the target: the target has gone under the road.
            if (hit.normal.y < -0.5f && hit.point.y - pivot.y < floorClearance) underFloor = true;
        }
    }
    // Held until the way is clear or another target comes; a fall goes on under the floor
    // far past floorClearance.
    if (heldFor_.get() != target) holding_ = false;
    if (underFloor && dt >= 0.0f) holding_ = true;
    if (holding_ && allowed >= distance) {
        // Back when the held place sees the target too: not while both are down under the road.
        const Vector3 toHeld = placed_ - pivot;
        const float held = glm::length(toHeld);
        RaycastHit hit;
        if (held < 1e-4f || !physics->Raycast(pivot, toHeld / held, hit, held, collisionLayers,
                                              QueryTriggerInteraction::Ignore))
            holding_ = false;
    }
    heldFor_ = target;
    if (holding_) {
        obstructed_ = true;
        reach_ = -1.0f;
        return placed_;
    }
    if (allowed < minReach && distance > minReach) {
        // Something stands right behind the target (a step down, a wall): rather than sit
        // inside it, the camera looks down on the target from above, when that way is clear.
        const Vector3 over = glm::normalize(kVectorUp * 2.0f + Vector3(dir.x, 0.0f, dir.z));
        const float rise = minReach * 1.5f;
        RaycastHit hit;
        if (!physics->Raycast(pivot, over, hit, rise + r, collisionLayers,
                              QueryTriggerInteraction::Ignore)) {
            obstructed_ = true;
            reach_ = minReach;
            return pivot + over * rise;
        }
    }
    allowed = std::max(allowed, std::min(minReach, distance));
    // Pulled in at once; let back out gently, so a pillar that slides past does not make it jump.
    if (reach_ < 0.0f || allowed < reach_ || dt < 0.0f || collisionRecovery <= 0.0f) {
        reach_ = allowed;
    } else {
        const float t = 1.0f - std::exp(-dt / collisionRecovery * 3.0f);
        reach_ += (allowed - reach_) * t;
    }
    obstructed_ = reach_ < distance - 1e-3f;
    return obstructed_ ? pivot + dir * reach_ : wanted;
}

void FollowCamera::Shake(float amplitude, float seconds) {
    if (seconds <= 0.0f || amplitude <= 0.0f) return;
    const float now = shakeSeconds_ > 0.0f ? shakeAmplitude_ * shakeLeft_ / shakeSeconds_ : 0.0f;
    if (amplitude < now) return;
    shakeAmplitude_ = amplitude;
    shakeSeconds_ = shakeLeft_ = seconds;
}

Vector3 FollowCamera::ShakeOffset() const {
    if (shakeLeft_ <= 0.0f || shakeSeconds_ <= 0.0f) return Vector3(0.0f);
    const float fade = shakeLeft_ / shakeSeconds_;
    const float a = shakeAmplitude_ * fade * fade;
    // Two unrelated wobbles across the view; from the clock, so it draws no random numbers.
    const float t = shakeSeconds_ - shakeLeft_;
    const float x = std::sin(t * 71.0f) * 0.7f + std::sin(t * 113.0f + 1.3f) * 0.3f;
    const float y = std::sin(t * 89.0f + 0.7f) * 0.7f + std::sin(t * 131.0f + 2.1f) * 0.3f;
    return (transform().right() * x + transform().up() * y) * a;
}

void FollowCamera::SnapToTargets() {
    TurnHeading(-1.0f);
    if (Follow) {
        free_ = DesiredPosition();
        reach_ = -1.0f;
        transform().SetPosition(Unobstructed(free_, -1.0f));
    }
    velocity_ = Vector3(0.0f);
    Aim(-1.0f);
    placed_ = transform().position();
}

void FollowCamera::LateUpdate() {
    FitWidth();
    // The shake of the last frame comes off first: nothing below should follow it.
    transform().SetPosition(transform().position() - shakeOffset_);
    shakeOffset_ = Vector3(0.0f);
    // Moved from outside since the last frame (a cut, a test): damp on from there.
    if (transform().position() != placed_) free_ = transform().position();
    const bool hasFollow = static_cast<bool>(Follow);
    const bool hasLookAt = static_cast<bool>(LookAt);
    const float dt = world().time().deltaTime;
    // The first target is framed at once: the camera should not fly in from where it was
    // authored.
    if ((hasFollow && !hadFollow_) || (hasLookAt && !hadLookAt_ && !hasFollow)) {
        hadFollow_ = hasFollow;
        hadLookAt_ = hasLookAt;
        SnapToTargets();
    } else {
        if (hasLookAt && !hadLookAt_) Aim(-1.0f);
        hadFollow_ = hasFollow;
        hadLookAt_ = hasLookAt;
        TurnHeading(dt);
        if (hasFollow) {
            const Vector3 desired = DesiredPosition();
            Vector3 p = free_;
            for (int i = 0; i < 3; ++i) {
                if (positionDamping[i] <= 0.0f) {
                    p[i] = desired[i];
                    velocity_[i] = 0.0f;
                } else {
                    p[i] = SmoothDamp(p[i], desired[i], velocity_[i], positionDamping[i], dt);
                }
            }
            free_ = p;
            transform().SetPosition(Unobstructed(free_, dt));
            if (holding_) {
                // Damped on from the held place once the target is back, not from under it.
                free_ = transform().position();
                velocity_ = Vector3(0.0f);
            }
        }
        Aim(dt);
    }
    placed_ = transform().position();
    if (shakeLeft_ > 0.0f) {
        shakeOffset_ = ShakeOffset();
        transform().SetPosition(transform().position() + shakeOffset_);
        shakeLeft_ = std::max(0.0f, shakeLeft_ - std::max(0.0f, dt));
    }
}

}  // namespace engine
