#include "engine/rig/follow_camera.hpp"

#include <cmath>

#include "engine/core/world.hpp"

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
    }
    return target->position() + offset;
}

void FollowCamera::Aim(float dt) {
    const Transform* target = LookAt.get();
    if (!target) return;
    const Vector3 to = target->position() + lookAtOffset - transform().position();
    if (glm::length(to) < 1e-5f) return;
    const Quaternion desired = LookRotation(to, kVectorUp);
    if (lookAtDamping <= 0.0f || dt < 0.0f) {
        transform().SetRotation(desired);
        return;
    }
    // Closes the same share of the gap per second whatever the frame rate.
    const float t = 1.0f - std::exp(-dt / lookAtDamping * 3.0f);
    transform().SetRotation(glm::slerp(transform().rotation(), desired, t));
}

void FollowCamera::SnapToTargets() {
    if (Follow) transform().SetPosition(DesiredPosition());
    velocity_ = Vector3(0.0f);
    Aim(-1.0f);
}

void FollowCamera::LateUpdate() {
    const bool hasFollow = static_cast<bool>(Follow);
    const bool hasLookAt = static_cast<bool>(LookAt);
    // The first target is framed at once: the camera should not fly in from where it was
    // authored.
    if ((hasFollow && !hadFollow_) || (hasLookAt && !hadLookAt_ && !hasFollow)) {
        hadFollow_ = hasFollow;
        hadLookAt_ = hasLookAt;
        SnapToTargets();
        return;
    }
    if (hasLookAt && !hadLookAt_) Aim(-1.0f);
    hadFollow_ = hasFollow;
    hadLookAt_ = hasLookAt;
    const float dt = world().time().deltaTime;
    if (hasFollow) {
        const Vector3 desired = DesiredPosition();
        Vector3 p = transform().position();
        for (int i = 0; i < 3; ++i) {
            if (positionDamping[i] <= 0.0f) {
                p[i] = desired[i];
                velocity_[i] = 0.0f;
            } else {
                p[i] = SmoothDamp(p[i], desired[i], velocity_[i], positionDamping[i], dt);
            }
        }
        transform().SetPosition(p);
    }
    Aim(dt);
}

}  // namespace engine
