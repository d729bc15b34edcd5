#pragma once
// The deadly part of a trap: the car that the reported object belongs to is destroyed (and
// brought back by the race), then `OnCarDestroyed` is raised with it. Reached from a detector's
// OnTargetEnter in the level data. A car in its respawn grace is spared.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "game/hazards/car_controller_event.hpp"

class Trap : public engine::Behaviour {
public:
    CarControllerEvent OnCarDestroyed;

    // The car is the target's or its nearest ancestor's; anything else is ignored.
    void OnTargetEnter(engine::GameObject* target);

    template <class V>
    void Reflect(V& v) {
        v.Field("OnCarDestroyed", OnCarDestroyed);
        v.Operation("OnTargetEnter", &Trap::OnTargetEnter);
    }
};
