#pragma once
// Picks the axis a screen canvas scales with from the screen's shape: screens wider than a
// 1080 x 2340 phone (width / height above 6/13) follow the height, taller ones the width, so
// that layouts designed for tall phones fit. inverseScale reverses the choice.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"

class CanvasScalerMatchToAspectRation : public engine::Behaviour {
public:
    static constexpr float kReferenceAspectRatio = 6.0f / 13.0f;

    bool inverseScale = false;

    void Awake() override { CalculateAndSetAspectRatio(); }
    void CalculateAndSetAspectRatio();

    template <class V>
    void Reflect(V& v) {
        v.Field("inverseScale", inverseScale);
        v.Operation("CalculateAndSetAspectRatio",
                    &CanvasScalerMatchToAspectRation::CalculateAndSetAspectRatio);
    }
};
