/*
 * Looks up built-in device profiles by exact, case-sensitive name; "desktop" takes its values from
 * the struct's member defaults.
 */
#include "engine/device/device_profile.hpp"

namespace engine {

std::optional<DeviceProfile> DeviceProfile::Named(std::string_view name) {
    if (name == "desktop") return DeviceProfile{};
    if (name == "android") {
        return DeviceProfile{"android", RuntimePlatform::Android, 1080, 1920, 420.0f, true};
    }
    if (name == "ios") {
        return DeviceProfile{"ios", RuntimePlatform::IPhonePlayer, 1170, 2532, 460.0f, false};
    }
    return std::nullopt;
}

}  // namespace engine
