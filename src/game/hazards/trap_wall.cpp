/*
 * Start fills a list of body handles and poses, and ResetWall walks that list without looking at
 * the children again, so a brick added later is not put back.
 */
#include "game/hazards/trap_wall.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

void Trap_Wall::Start() {
    childsInitialPosition.clear();
    const engine::GameObject& wall = gameObject();
    for (size_t i = 0; i < wall.childCount(); ++i) {
        engine::GameObject& brick = *wall.child(i);
        auto* body = brick.GetComponent<engine::Rigidbody>();
        if (!body) {
            engine::log::Warning("{}: brick {} has no rigid body and is not put back", wall.name(),
                                 brick.name());
            continue;
        }
        childsInitialPosition.emplace_back(body, TransformData{body->position(), body->rotation()});
    }
}

void Trap_Wall::ResetWall() {
    for (auto& [body, pose] : childsInitialPosition) {
        if (!body) continue;  // a brick destroyed since
        // Both velocities are zeroed, or a brick would carry its old motion on from the restored
        // pose.
        body->SetAngularVelocity(engine::Vector3(0.0f));
        body->SetVelocity(engine::Vector3(0.0f));
        body->SetPosition(pose.position);
        body->SetRotation(pose.rotation);
    }
}
