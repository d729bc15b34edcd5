/*
 * Records haptic requests together with whether the device could produce them; no motor is driven
 * here. The felt flag is taken from the settings at the moment of the call, so a later Configure
 * leaves earlier entries unchanged.
 */
#include "sdk/haptics/haptics.hpp"

#include "engine/core/world.hpp"

namespace sdk::haptics {

std::string_view PresetName(Preset preset) {
    switch (preset) {
        case Preset::Selection:
            return "Selection";
        case Preset::Success:
            return "Success";
        case Preset::Warning:
            return "Warning";
        case Preset::Failure:
            return "Failure";
        case Preset::LightImpact:
            return "LightImpact";
        case Preset::MediumImpact:
            return "MediumImpact";
        case Preset::HeavyImpact:
            return "HeavyImpact";
        case Preset::RigidImpact:
            return "RigidImpact";
        case Preset::SoftImpact:
            return "SoftImpact";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

Settings SettingsForDevice(std::string_view deviceName) {
    // Both phone platforms ship a haptic engine with presets; the desktop has no motor at all.
    if (deviceName == "android" || deviceName == "ios") {
        return Settings{.presetsSupported = true, .canVibrate = true};
    }
    return Settings{};
}

Haptics& Haptics::Of(engine::World& world) {
    return world.Service<Haptics>();
}

// After SettingsForDevice("ios") is configured, HeavyImpact is stored with felt true; under the
// default settings it is stored with felt false.
void Haptics::Play(Preset preset) {
    played_.push_back(
        Played{.kind = Played::Kind::Preset, .preset = preset, .felt = settings_.presetsSupported});
}

void Haptics::Vibrate() {
    // The preset keeps its default, so two vibrations compare equal whenever their felt flags
    // match.
    played_.push_back(Played{.kind = Played::Kind::Vibration, .felt = settings_.canVibrate});
}

}  // namespace sdk::haptics
