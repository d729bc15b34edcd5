#pragma once
// Stand-in for a phone haptics library: impact and notification presets, the plain vibration,
// and a record of everything played, in order, for tests and traces. Whether the device knows
// presets and whether it can vibrate at all are settings the app makes at start-up from its
// device profile; the desktop has neither, so there everything is only recorded.
//
//   sdk::haptics::Haptics::Of(world).Configure(sdk::haptics::SettingsForDevice("android"));
//   sdk::haptics::Haptics::Of(world).Play(sdk::haptics::Preset::HeavyImpact);

#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace sdk::haptics {

enum class Preset {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

std::string_view PresetName(Preset preset);

// What the device can do.
struct Settings {
    bool presetsSupported = false;
    bool canVibrate = false;
};

// The settings of a device profile by name ("desktop", "android", "ios"); any other name is a
// desktop: no presets, no vibration.
Settings SettingsForDevice(std::string_view deviceName);

// One thing the game asked the device for.
struct Played {
    enum class Kind { Preset, Vibration };
    Kind kind = Kind::Vibration;
    // Meaningful for Kind::Preset only.
    Preset preset = Preset::Selection;
    // Whether the device actually produced it (a desktop never does).
    bool felt = false;

    bool operator==(const Played&) const = default;
};

// The haptics of one world's device; each world starts as a desktop with an empty record.
class Haptics {
public:
    static Haptics& Of(engine::World& world);

    void Configure(const Settings& settings) { settings_ = settings; }
    const Settings& settings() const { return settings_; }

    // Whether the device plays haptic presets.
    bool IsSupported() const { return settings_.presetsSupported; }
    // A preset on a device without presets is recorded but not felt; there is no fallback.
    void Play(Preset preset);
    // The device's plain vibration.
    void Vibrate();

    // Everything played since the world began (or since ClearRecord), oldest first.
    const std::vector<Played>& played() const { return played_; }
    void ClearRecord() { played_.clear(); }

private:
    Settings settings_;
    std::vector<Played> played_;
};

}  // namespace sdk::haptics
