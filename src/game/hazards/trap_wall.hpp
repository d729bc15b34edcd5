#pragma once
// A wall of loose physics bricks that can be put back: the resting pose of each brick (each
// direct child's rigid body) is taken when the wall starts, and ResetWall returns every brick to
// it, at rest. Reached through authored callbacks such as a restart listener's.

#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/rigidbody.hpp"

class Trap_Wall : public engine::Behaviour {
public:
    struct TransformData {
        engine::Vector3 position{0.0f};
        engine::Quaternion rotation{engine::kQuaternionIdentity};
    };

    // Each brick's body with its first pose, in child order.
    std::vector<std::pair<engine::Ref<engine::Rigidbody>, TransformData>> childsInitialPosition;

    void Start() override;
    void ResetWall();

    template <class V>
    void Reflect(V& v) {
        v.Operation("ResetWall", &Trap_Wall::ResetWall);
    }
};
