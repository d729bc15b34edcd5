#pragma once
// Small value types shared by the physics components and queries: force modes, body constraint
// flags, how queries treat triggers, and how two materials combine.

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/core/reflect.hpp"

namespace engine {

// How a force changes a body's velocity over the next step of length dt:
//   Force           dv = F * dt / mass
//   Acceleration    dv = F * dt          (mass plays no part)
//   Impulse         dv = F / mass
//   VelocityChange  dv = F
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Flags that hold a body still along or about world axes; combine them with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}
// Whether movement along world axis 0, 1 or 2 (x, y, z) is held.
constexpr bool FreezesPosition(RigidbodyConstraints set, int axis) {
    constexpr RigidbodyConstraints kAxes[] = {RigidbodyConstraints::FreezePositionX,
                                              RigidbodyConstraints::FreezePositionY,
                                              RigidbodyConstraints::FreezePositionZ};
    return HasFlag(set, kAxes[axis]);
}
// Whether turning about world axis 0, 1 or 2 (x, y, z) is held.
constexpr bool FreezesRotation(RigidbodyConstraints set, int axis) {
    constexpr RigidbodyConstraints kAxes[] = {RigidbodyConstraints::FreezeRotationX,
                                              RigidbodyConstraints::FreezeRotationY,
                                              RigidbodyConstraints::FreezeRotationZ};
    return HasFlag(set, kAxes[axis]);
}
// Whether turning is held about every axis, so the rotation stays exactly as it was.
constexpr bool FreezesAllRotation(RigidbodyConstraints set) {
    return (set & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
}

// Whether a query sees trigger colliders; UseGlobal follows PhysicsWorld::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// How the friction or bounce of two touching colliders is combined. When the two materials ask
// for different modes, the later one in this list wins.
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr LayerMask kAllLayers = LayerMask::All();
// Every layer but "Ignore Raycast": what a ray cast sees unless told otherwise.
inline constexpr LayerMask kDefaultRaycastLayers = LayerMask::All().Without(layers::kIgnoreRaycast);

}  // namespace engine

template <>
struct engine::EnumNames<engine::ForceMode> {
    using Entry = std::pair<std::string_view, engine::ForceMode>;
    static constexpr std::array names{Entry{"Force", engine::ForceMode::Force},
                                      Entry{"Acceleration", engine::ForceMode::Acceleration},
                                      Entry{"Impulse", engine::ForceMode::Impulse},
                                      Entry{"VelocityChange", engine::ForceMode::VelocityChange}};
};

template <>
struct engine::EnumNames<engine::RigidbodyConstraints> {
    using C = engine::RigidbodyConstraints;
    using Entry = std::pair<std::string_view, C>;
    static constexpr std::array names{Entry{"None", C::None},
                                      Entry{"FreezePositionX", C::FreezePositionX},
                                      Entry{"FreezePositionY", C::FreezePositionY},
                                      Entry{"FreezePositionZ", C::FreezePositionZ},
                                      Entry{"FreezeRotationX", C::FreezeRotationX},
                                      Entry{"FreezeRotationY", C::FreezeRotationY},
                                      Entry{"FreezeRotationZ", C::FreezeRotationZ},
                                      Entry{"FreezePosition", C::FreezePosition},
                                      Entry{"FreezeRotation", C::FreezeRotation},
                                      Entry{"FreezeAll", C::FreezeAll}};
};

template <>
struct engine::EnumNames<engine::PhysicMaterialCombine> {
    using C = engine::PhysicMaterialCombine;
    using Entry = std::pair<std::string_view, C>;
    static constexpr std::array names{Entry{"Average", C::Average}, Entry{"Minimum", C::Minimum},
                                      Entry{"Multiply", C::Multiply}, Entry{"Maximum", C::Maximum}};
};
