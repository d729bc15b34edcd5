#include "game/car/player_marker.hpp"

#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

void PlayerMarker::LateUpdate() {
    const engine::Transform* car = transform().parent();
    if (!car) return;
    const float t = static_cast<float>(world().time().time);
    const float bob = bobHeight * std::sin(t * bobSpeed);
    transform().SetPosition(car->position() + engine::kVectorUp * (height + bob));
    transform().SetRotation(engine::AngleAxis(std::fmod(t * spinSpeed, 360.0f), engine::kVectorUp));
}
