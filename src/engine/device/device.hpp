#pragma once
// The device the game runs on, one per world: its profile and platform, the storage folder, the
// system language, network reachability, the link opener, and the settings the game asks of it
// (frame rate, vertical sync). The screen and its sleep time-out live in Screen, touches in Input.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/world.hpp"
#include "engine/device/device_profile.hpp"
#include "engine/device/link_opener.hpp"
#include "engine/device/network_reachability.hpp"
#include "engine/device/system_language.hpp"

namespace engine {

class Device {
public:
    Device();
    static Device& Of(World& world) { return world.Service<Device>(); }

    const DeviceProfile& profile() const { return profile_; }
    // Also gives the world's screen the profile's size; a window, once open, overrides it.
    void ApplyProfile(World& world, DeviceProfile profile);
    RuntimePlatform platform() const { return profile_.platform; }

    // Where saves, logs and screenshots go. Empty until the app says.
    const std::filesystem::path& persistentDataPath() const { return persistentDataPath_; }
    void SetPersistentDataPath(std::filesystem::path path) {
        persistentDataPath_ = std::move(path);
    }

    // Detected from the system on first use unless set (--language).
    SystemLanguage systemLanguage();
    void SetSystemLanguage(SystemLanguage language) { language_ = language; }

    // The probe's answer, unless a test or a run has fixed it.
    NetworkReachability internetReachability() const;
    void SetReachabilityOverride(std::optional<NetworkReachability> r) { reachability_ = r; }

    // Frames per second the main loop aims at when vertical sync is off; -1: as fast as it can.
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // 0: vertical sync off; 1: every display refresh.
    int vSyncCount() const { return vSyncCount_; }
    void SetVSyncCount(int count) { vSyncCount_ = count < 0 ? 0 : count; }

    // Web and app-store links only; refused links are logged.
    bool OpenURL(const std::string& url) { return linkOpener_->Open(url); }
    LinkOpener& linkOpener() { return *linkOpener_; }
    void SetLinkOpener(std::shared_ptr<LinkOpener> opener);

private:
    DeviceProfile profile_;
    std::filesystem::path persistentDataPath_;
    std::optional<SystemLanguage> language_;
    std::optional<NetworkReachability> reachability_;
    int targetFrameRate_ = -1;
    int vSyncCount_ = 1;
    std::shared_ptr<LinkOpener> linkOpener_;
};

}  // namespace engine
