#include "game/hazards/restart_scene.hpp"

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"

void RestartScene::Update() {
    // A world without input (a headless run) has no keys to press.
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input && input->GetKeyDown(engine::KeyCode::R)) Restart();
}

void RestartScene::Restart() {
    // A scene that loaded once loads again; a failure is logged by the loader.
    static_cast<void>(
        world().LoadScene(world().activeScene().path(), engine::LoadSceneMode::Single));
}
