#include "game/car/player_marker.hpp"

#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"

void PlayerMarker::LateUpdate() {
    const engine::Transform* car = transform().parent();
    if (!car) return;
    const float t = static_cast<float>(world().time().time);
    const float bob = bobHeight * std::sin(t * bobSpeed);
    engine::Vector3 at = car->position() + engine::kVectorUp * (height + bob);
    // Seen from above and behind, a point straight over the car shows ahead of it: drawn back
    // towards the camera, it shows over the car.
    if (const engine::Camera* camera = engine::Camera::main(world())) {
        engine::Vector3 back = camera->transform().position() - car->position();
        back.y = 0.0f;
        if (glm::dot(back, back) > 1e-4f) at += glm::normalize(back) * (height * towardsCamera);
    }
    transform().SetPosition(at);
    transform().SetRotation(engine::AngleAxis(std::fmod(t * spinSpeed, 360.0f), engine::kVectorUp));
}
