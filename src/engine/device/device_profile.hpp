#pragma once
// What kind of device the game believes it runs on (--device desktop|android|ios): the platform
// the game asks about, the screen a headless run pretends to have, whether a back key exists.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The platforms the game tells apart; the desktop is "any other platform".
enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

struct DeviceProfile {
    std::string name = "desktop";
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    int screenWidth = 540;
    int screenHeight = 960;
    float dpi = 96.0f;
    bool hasBackKey = false;

    // "desktop", "android" or "ios"; empty for any other name.
    static std::optional<DeviceProfile> Named(std::string_view name);
};

}  // namespace engine
