/*
 * Prepares the app-wide settings once, when the instance awakes: device setup first, then release
 * values, then the links for the running platform. The release values only fill fields that are
 * still empty, so anything authored on the instance wins. The last step copies out of the links,
 * so it has to follow the step that fills them.
 */
#include "game/foundation/globals.hpp"

#include <chrono>
#include <filesystem>

#include "engine/core/random.hpp"
#include "engine/device/device.hpp"
#include "engine/device/screen.hpp"
#include "engine/input/input.hpp"
#include "game/foundation/release_settings.hpp"

void Globals::Awake() {
    ApplyDeviceSettings();
    TakeReleaseSettings();
    ChoosePlatformLinks();
}

void Globals::ApplyDeviceSettings() {
    engine::Device& device = engine::Device::Of(world());
    device.SetVSyncCount(0);
    // A world without an input system skips this step, and the rest of the setup still runs.
    if (engine::Input* input = world().GetSystem<engine::Input>())
        input->SetMultiTouchEnabled(false);
    device.SetTargetFrameRate(60);
    engine::Screen::Of(world()).SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    // Milliseconds since the machine started; a run given --seed keeps its own seed.
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    engine::Random::InitState(static_cast<std::uint64_t>(ticks));
}

void Globals::TakeReleaseSettings() {
    const std::string path = ReleaseSettings::kPath;
    std::error_code ec;
    // An asset already loaded counts even with no file on disk. Passing the error code keeps a
    // failed lookup from throwing; it then reads as a missing file, and the authored values stay.
    if (!world().assets().IsLoaded(path) &&
        !std::filesystem::exists(world().assets().FileOf(path), ec))
        return;
    auto release = world().assets().TryLoad<ReleaseSettings>(path);
    if (!release) return;
    auto take = [](std::string& field, const std::string& value) {
        if (field.empty()) field = value;
    };
    take(applicationId, release->applicationId);
    links.FillFrom(release->links);
}

void Globals::ChoosePlatformLinks() {
    // The iOS pages are the Android ones unless the release names its own.
    if (links.ourGamesLink_IOS.empty()) links.ourGamesLink_IOS = links.ourGamesLink_Android;
    if (links.rateAppLink_iOS.empty()) links.rateAppLink_iOS = links.rateAppLink_Android;
    // For example, on iOS with only the Android store link set, the fallback above has already
    // copied it, so rateAppLink gets the Android page.
    switch (engine::Device::Of(world()).platform()) {
        case engine::RuntimePlatform::IPhonePlayer:
            rateAppLink = links.rateAppLink_iOS;
            ourGamesLink = links.ourGamesLink_IOS;
            iapEnabled = true;
            ios = true;
            break;
        case engine::RuntimePlatform::Android:
            rateAppLink = links.rateAppLink_Android;
            ourGamesLink = links.ourGamesLink_Android;
            iapEnabled = true;
            break;
        default:
            rateAppLink = "";
            ourGamesLink = "";
            iapEnabled = false;
            break;
    }
}
