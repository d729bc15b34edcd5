#pragma once
// A follow camera: moves its own object to an authored offset from the follow target and turns
// it to look at the look-at target, each with its own damping, after every other object has
// moved this frame (LateUpdate). Without a follow target it stays where it is; without a look-at
// target it keeps its rotation. The first target it gets is framed at once; a later change of
// target glides over with the damping.
//
//   {"type": "FollowCamera", "followOffset": [0, 6, -9], "offsetSpace": "World",
//    "positionDamping": [0.3, 0.3, 0.3], "lookAtDamping": 0.15}

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"  // resolves Ref<Transform> fields
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"

namespace engine {

// World: the offset is in world axes. TargetYaw: it turns with the target's heading only, so the
// camera stays behind a car without rolling or pitching with it.
enum class FollowOffsetSpace { World, TargetYaw };

template <>
struct EnumNames<FollowOffsetSpace> {
    static constexpr std::array names{
        std::pair{std::string_view("World"), FollowOffsetSpace::World},
        std::pair{std::string_view("TargetYaw"), FollowOffsetSpace::TargetYaw}};
};

class FollowCamera : public Behaviour {
public:
    Ref<Transform> Follow;
    Ref<Transform> LookAt;
    Vector3 followOffset{0.0f, 6.0f, -9.0f};
    FollowOffsetSpace offsetSpace = FollowOffsetSpace::World;
    // Seconds the camera takes to catch up along each world axis; 0 follows rigidly.
    Vector3 positionDamping{0.3f, 0.3f, 0.3f};
    // Added to the look-at target's position, in world axes.
    Vector3 lookAtOffset{0.0f};
    // Seconds the aim takes to catch up; 0 turns at once.
    float lookAtDamping = 0.15f;

    // Where the camera wants to be for the current follow target (its own position without one).
    Vector3 DesiredPosition() const;
    // Puts the camera at the framing at once, without damping.
    void SnapToTargets();

    void LateUpdate() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("Follow", Follow);
        v.Field("LookAt", LookAt);
        v.Field("followOffset", followOffset);
        v.Field("offsetSpace", offsetSpace);
        v.Field("positionDamping", positionDamping);
        v.Field("lookAtOffset", lookAtOffset);
        v.Field("lookAtDamping", lookAtDamping);
    }

private:
    void Aim(float dt);

    Vector3 velocity_{0.0f};
    bool hadFollow_ = false;
    bool hadLookAt_ = false;
};

}  // namespace engine
