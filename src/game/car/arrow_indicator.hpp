#pragma once
// The direction arrow in front of the player's car: it lies on the ground 2.5 units ahead of its
// parent, on the parent's centre line, tilted to follow the slope. Two probe points on the arrow
// read the slope; a tilt that would point the nose down is flattened, one that points it up
// stays. The arrow never sinks below its parent's own height.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"

class ArrowIndicator : public engine::Behaviour {
public:
    engine::LayerMask groundLayer;
    // Slope probes, in the arrow's own space.
    engine::Vector3 frontPoint{1.0f, 0.0f, 0.0f};
    engine::Vector3 backPoint{-0.3f, 0.0f, 0.0f};

    void OnEnable() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("groundLayer", groundLayer);
        v.Field("frontPoint", frontPoint);
        v.Field("backPoint", backPoint);
    }
};
