#pragma once
// The marker over the player's car, so that a player always knows which car is theirs among
// bots that look alike: it hovers `height` above its parent (the car) in world up whatever the
// car does, tumbles and flips included, stays upright, turns slowly and bobs a little, drawn back
// towards the camera so that it shows over the car. It has no collider and never touches the car.
//
//   {"type": "PlayerMarker", "height": 2.2, "spinSpeed": 120, "bobHeight": 0.15, "bobSpeed": 3}

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"

class PlayerMarker : public engine::Behaviour {
public:
    float height = 2.2f;
    // Degrees a second about world up.
    float spinSpeed = 120.0f;
    // Metres up and down, and how fast (radians a second).
    float bobHeight = 0.15f;
    float bobSpeed = 3.0f;
    // How far it is drawn back towards the camera, for each metre of height.
    float towardsCamera = 0.8f;

    void LateUpdate() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("height", height);
        v.Field("spinSpeed", spinSpeed);
        v.Field("bobHeight", bobHeight);
        v.Field("bobSpeed", bobSpeed);
        v.Field("towardsCamera", towardsCamera);
    }
};
