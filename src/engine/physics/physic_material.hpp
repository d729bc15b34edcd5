#pragma once
// Friction and bounce of a collider's surface, an authored asset shared by every collider that
// names it. A collider without one uses the defaults below.

#include "engine/core/asset.hpp"
#include "engine/physics/physics_types.hpp"

namespace engine {

class PhysicMaterial : public Asset {
public:
    // Bullet knows one friction coefficient per contact: sliding uses dynamicFriction.
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    std::string KindName() const override { return "PhysicMaterial"; }

    // The two values combined by the stronger of the two modes.
    static float Combine(float a, PhysicMaterialCombine modeA, float b,
                         PhysicMaterialCombine modeB);

    template <class V>
    void Reflect(V& v) {
        v.Field("dynamicFriction", dynamicFriction);
        v.Field("staticFriction", staticFriction);
        v.Field("bounciness", bounciness);
        v.Field("frictionCombine", frictionCombine);
        v.Field("bounceCombine", bounceCombine);
    }
};

}  // namespace engine
