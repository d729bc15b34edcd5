#pragma once
// A follow camera: moves its own object to an authored offset from the follow target and turns
// it to look at the look-at target, each with its own damping, after every other object has
// moved this frame (LateUpdate). Without a follow target it stays where it is; without a look-at
// target it keeps its rotation. The first target it gets is framed at once; a later change of
// target glides over with the damping.
//
// With `frameAt` the aim also tilts so that the follow target sits at that height of the screen
// (0 the bottom edge, 1 the top), whatever the screen's shape: the camera's vertical field of
// view is what fixes it. With `collisionLayers` the camera never goes inside a collider on them:
// a few rays from the target to the wanted spot pull it in front of whatever is in the way, and
// it eases back out once the way is clear; it never comes nearer than `minReach`, so it never
// sits inside the car (with something right behind the car it looks down on it from above). When
// the target drops under a floor (the way to the camera runs into the underside of something just
// above it: a car that fell off the road), the camera does not dive after it: it holds its place,
// still aiming at the target, until the way is clear again or the target changes. `Shake` jolts it
// for a moment, on top of all that.
//
//   {"type": "FollowCamera", "followOffset": [0, 6, -9], "offsetSpace": "World",
//    "positionDamping": [0.3, 0.3, 0.3], "lookAtDamping": 0.15, "frameAt": 0.3,
//    "headingDamping": 0.6,
//    "collisionLayers": ["Ground", "Trap"], "collisionRadius": 0.3}

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"  // resolves Ref<Transform> fields
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"

namespace engine {

// World: the offset is in world axes. TargetYaw: it turns with the target's heading only, so the
// camera stays behind a car without rolling or pitching with it. Heading: the offset and the
// look-at offset turn about world up by a heading handed in from outside (`SetHeading`, such as
// the road's direction), eased over `headingDamping`: a car that spins does not swing the camera.
enum class FollowOffsetSpace { World, TargetYaw, Heading };

template <>
struct EnumNames<FollowOffsetSpace> {
    static constexpr std::array names{
        std::pair{std::string_view("World"), FollowOffsetSpace::World},
        std::pair{std::string_view("TargetYaw"), FollowOffsetSpace::TargetYaw},
        std::pair{std::string_view("Heading"), FollowOffsetSpace::Heading}};
};

class FollowCamera : public Behaviour {
public:
    Ref<Transform> Follow;
    Ref<Transform> LookAt;
    Vector3 followOffset{0.0f, 6.0f, -9.0f};
    FollowOffsetSpace offsetSpace = FollowOffsetSpace::World;
    // Seconds the camera takes to catch up along each world axis; 0 follows rigidly.
    Vector3 positionDamping{0.3f, 0.3f, 0.3f};
    // Added to the look-at target's position, in world axes (turned with the heading in Heading).
    Vector3 lookAtOffset{0.0f};
    // Seconds the Heading space takes to turn to a new heading; 0 turns at once.
    float headingDamping = 0.6f;
    // Seconds the aim takes to catch up; 0 turns at once.
    float lookAtDamping = 0.15f;
    // Screen height (0..1 from the bottom) the follow target is framed at; negative aims
    // straight at the look-at point.
    float frameAt = -1.0f;
    // Degrees of view across the screen kept on narrow screens: where the camera's own vertical
    // field of view would show less, it is widened (a tall phone sees more above and below
    // instead of less at the sides). 0 leaves the camera's field of view as authored.
    float minHorizontalFieldOfView = 0.0f;
    // Colliders the camera stays out of; none by default.
    LayerMask collisionLayers;
    // How far the camera keeps from them.
    float collisionRadius = 0.3f;
    // The rays start this high above the follow target, so the ground it stands on is no wall.
    float collisionPivotHeight = 0.6f;
    // Seconds it takes to ease back out once nothing is in the way.
    float collisionRecovery = 0.4f;
    // The nearest the camera comes to the pivot, however close the obstruction.
    float minReach = 2.5f;
    // A floor whose underside blocks the way less than this above the pivot has the target
    // under it: the camera holds its place.
    float floorClearance = 2.5f;

    // Where the camera wants to be for the current follow target (its own position without one).
    Vector3 DesiredPosition() const;
    // Puts the camera at the framing at once, without damping.
    void SnapToTargets();
    // Shakes the camera by up to `amplitude` units, dying away over `seconds`; a stronger shake
    // than the one running replaces it.
    void Shake(float amplitude, float seconds);
    // Whether the last frame pulled the camera in because something stood in the way.
    bool obstructed() const { return obstructed_; }
    // Whether the camera holds its place because the target is under a floor.
    bool holding() const { return holding_; }
    // The heading the Heading space turns to, degrees about world up from +z (towards +x).
    void SetHeading(float degrees) { targetHeading_ = degrees; }
    float targetHeading() const { return targetHeading_; }
    // The heading the offsets are turned by now, on its way to the target.
    float heading() const { return heading_; }

    void LateUpdate() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("Follow", Follow);
        v.Field("LookAt", LookAt);
        v.Field("followOffset", followOffset);
        v.Field("offsetSpace", offsetSpace);
        v.Field("positionDamping", positionDamping);
        v.Field("lookAtOffset", lookAtOffset);
        v.Field("headingDamping", headingDamping);
        v.Field("lookAtDamping", lookAtDamping);
        v.Field("frameAt", frameAt);
        v.Field("minHorizontalFieldOfView", minHorizontalFieldOfView);
        v.Field("collisionLayers", collisionLayers);
        v.Field("collisionRadius", collisionRadius);
        v.Field("collisionPivotHeight", collisionPivotHeight);
        v.Field("collisionRecovery", collisionRecovery);
        v.Field("minReach", minReach);
        v.Field("floorClearance", floorClearance);
    }

private:
    void Aim(float dt);
    // The rotation that frames the targets from where the camera stands now.
    Quaternion Framing(const Vector3& to) const;
    // The wanted spot moved in front of anything in the way.
    Vector3 Unobstructed(const Vector3& wanted, float dt);
    Vector3 ShakeOffset() const;
    // The look-at offset in world axes.
    Vector3 LookAtOffsetNow() const;
    // Eases the heading towards its target, the short way round; at once when dt < 0.
    void TurnHeading(float dt);
    // Widens the camera's vertical field of view as far as minHorizontalFieldOfView asks.
    void FitWidth();

    // Where the camera would be with nothing in the way and no shake: what the damping follows.
    Vector3 free_{0.0f};
    // Where this component last put the camera, shake aside.
    Vector3 placed_{0.0f};
    Vector3 shakeOffset_{0.0f};
    float shakeAmplitude_ = 0.0f;
    float shakeSeconds_ = 0.0f;
    float shakeLeft_ = 0.0f;
    // How far from the pivot the camera may be; grows back after an obstruction.
    float reach_ = -1.0f;
    bool obstructed_ = false;
    bool holding_ = false;
    // The target the hold is for: another target ends it.
    Ref<Transform> heldFor_;
    float targetHeading_ = 0.0f;
    float heading_ = 0.0f;
    // The camera's field of view as authored, before any widening; negative until first seen.
    float authoredFieldOfView_ = -1.0f;
    Vector3 velocity_{0.0f};
    bool hadFollow_ = false;
    bool hadLookAt_ = false;
};

}  // namespace engine
