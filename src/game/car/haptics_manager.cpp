#include "game/car/haptics_manager.hpp"

#include <optional>

#include "engine/core/world.hpp"

namespace {

// Per world, so that each world (each test) asks its own device once.
struct HapticsManagerState {
    std::optional<bool> supported;
};

sdk::haptics::Haptics* Device() {
    engine::World* world = engine::World::Current();
    return world ? &sdk::haptics::Haptics::Of(*world) : nullptr;
}

}  // namespace

bool HapticsManager::HapticsSupported() {
    engine::World* world = engine::World::Current();
    if (!world) return false;
    HapticsManagerState& state = world->Service<HapticsManagerState>();
    if (!state.supported) state.supported = sdk::haptics::Haptics::Of(*world).IsSupported();
    return *state.supported;
}

void HapticsManager::LightVibration() {
    Vibrate(sdk::haptics::Preset::MediumImpact);
}

void HapticsManager::MediumVibration() {
    Vibrate(sdk::haptics::Preset::HeavyImpact);
}

void HapticsManager::Vibrate(sdk::haptics::Preset preset) {
    sdk::haptics::Haptics* device = Device();
    if (!device) return;
    // The player's vibration preference is not asked: every flick and crash is felt.
    if (HapticsSupported()) {
        device->Play(preset);
    } else {
        device->Vibrate();
    }
}
