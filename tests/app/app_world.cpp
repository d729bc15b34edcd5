/*
 * Builds the game's world for tests in a fixed order and steps it frame by frame. Types go into
 * the registry before the world is made from it, and the save location is configured before the
 * systems are added. A test loads its scene afterwards, so the scene meets a complete world.
 */
#include "app_world.hpp"

#include "app/type_registry.hpp"
#include "engine/anim/animator_system.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/tween/tween_system.hpp"
#include "engine/ui/event_system.hpp"
#include "game/progress/progress_settings.hpp"

namespace apptest {

AppWorld::AppWorld(const std::string& label) : data_(label) {
    app::RegisterAllTypes(registry_);
    engine::WorldOptions options;
    options.assetsRoot = SPRINGSHOT_ASSETS;
    options.simulatedClock = true;
    world_ = std::make_unique<engine::World>(
        registry_, engine::Project::Load(std::string(SPRINGSHOT_ASSETS) + "/project.json"),
        options);
    ProgressSettings::Configure(*world_, data_.path());
    // The world takes ownership of the input system; input_ only borrows it and is valid as long
    // as world_ lives.
    input_ = world_->AddSystem(std::make_unique<engine::Input>());
    world_->AddSystem(std::make_unique<engine::ui::EventSystem>());
    world_->AddSystem(std::make_unique<engine::PhysicsWorld>(*world_));
    world_->AddSystem(std::make_unique<engine::tween::TweenSystem>());
    world_->AddSystem(std::make_unique<engine::anim::AnimatorSystem>());
}

// The world goes before its storage folder.
AppWorld::~AppWorld() {
    world_.reset();
}

void AppWorld::Frames(int n) {
    for (int i = 0; i < n; ++i)
        world_->Frame();
}

}  // namespace apptest
