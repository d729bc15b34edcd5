#pragma once
// A marker along a level: the turn, in Euler angles, that a turn rotator applies when it gets
// here.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"

class TurnPoint : public engine::Behaviour {
public:
    engine::Vector3 TurnAngles{0.0f};

    template <class V>
    void Reflect(V& v) {
        v.Field("TurnAngles", TurnAngles);
    }
};
