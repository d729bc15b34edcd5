#pragma once
// A short vibration for the player's flicks and crashes, through the haptics library's presets
// when the device has them and the plain vibration otherwise.

#include "sdk/haptics/haptics.hpp"

class HapticsManager {
public:
    // Set once, when the class is first used.
    static bool HapticsSupported();
    // Medium-impact preset.
    static void LightVibration();
    // Heavy-impact preset.
    static void MediumVibration();
    static void Vibrate(sdk::haptics::Preset preset);
};
