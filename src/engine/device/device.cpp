/*
 * Holds the per-world device settings and passes a profile's size and density on to the world's
 * Screen.
 */
#include "engine/device/device.hpp"

#include "engine/device/screen.hpp"

namespace engine {

Device::Device() : linkOpener_(std::make_shared<SystemLinkOpener>()) {}

void Device::ApplyProfile(World& world, DeviceProfile profile) {
    profile_ = std::move(profile);
    Screen& screen = Screen::Of(world);
    screen.SetSize(profile_.screenWidth, profile_.screenHeight);
    screen.SetDpi(profile_.dpi);
}

SystemLanguage Device::systemLanguage() {
    // Detection runs at most once; a language set earlier prevents it.
    if (!language_) language_ = DetectSystemLanguage();
    return *language_;
}

NetworkReachability Device::internetReachability() const {
    return reachability_ ? *reachability_ : ProbeNetworkReachability();
}

void Device::SetLinkOpener(std::shared_ptr<LinkOpener> opener) {
    // Null restores the system opener, so OpenURL can dereference linkOpener_ unchecked.
    linkOpener_ = opener ? std::move(opener) : std::make_shared<SystemLinkOpener>();
}

}  // namespace engine
