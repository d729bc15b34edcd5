#pragma once
// Removes its object (with its children) `delay` seconds of game time after it starts, for
// short-lived effects; pausing game time pauses the countdown. With 0 the object is gone by the
// next frame.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"

class DestroyDelayed : public engine::Behaviour {
public:
    float delay = 0.0f;

    void Start() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("delay", delay);
    }
};
