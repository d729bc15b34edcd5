#pragma once
// The level's fall limit: a car below this height has fallen off the track and destroys itself.
// One per level; cars find the first one in the scene when they are created.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"

class Track : public engine::Behaviour {
public:
    // Height of the fall limit above the track object's origin.
    float groundOffset = 0.0f;

    // The track object's world position raised by groundOffset along world up.
    engine::Vector3 Ground() const;
    // Strictly below the ground's height; only the height is compared, anywhere on the map.
    bool IsUnderGround(const engine::Vector3& position) const;

    template <class V>
    void Reflect(V& v) {
        v.Field("groundOffset", groundOffset);
    }
};
