/*
 * Boots the game from a single Start: banner and device settings first, then the default skins,
 * then a request to the loader for the level in the player record. A missing skins library is
 * logged and the boot goes on, while a missing or empty level list or a missing player record ends
 * it before any load.
 */
#include "game/ui/loading_scene.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/device/screen.hpp"
#include "game/ads/ads_controller.hpp"
#include "game/progress/user_preferences.hpp"
#include "game/ui/loading_canvas_controller.hpp"

void LoadingScene::Start() {
    if (AdsController* ads = AdsController::instance()) ads->ShowBannerAd();
    engine::Screen::Of(world()).SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    engine::Device& device = engine::Device::Of(world());
    device.SetVSyncCount(0);
    device.SetTargetFrameRate(kFrameRate);
    // The first use of the player record: it is loaded here.
    if (skins) {
        skins->UnlockDefault();
    } else {
        engine::log::Error("LoadingScene on '{}' has no skins library", gameObject().name());
    }
    UserPreferences* preferences = UserPreferences::instance();
    // The tests run left to right, so the list is known to exist before GetLevels is called on it.
    if (!levels || levels->GetLevels().empty() || !preferences) {
        engine::log::Error("LoadingScene on '{}' has no level to open", gameObject().name());
        return;
    }
    LoadingCanvasController::LoadSceneAsync(
        levels->GetLevel(preferences->playerData.levelId).LevelScene,
        engine::LoadSceneMode::Single);
}
