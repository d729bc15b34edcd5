#pragma once
// The finish line's trigger: reports each car once to the race through OnFinishEnter, however
// many of its colliders cross. A re-created car is a new car and is reported again.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/collider.hpp"

class Finish : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    template <class V>
    void Reflect(V&) {}
};
