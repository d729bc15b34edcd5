/*
 * Awake and each resume go through InitOrActivate, which activates at once if the SDK is
 * initialised and otherwise leaves that to Init's callback; Update pumps the SDK so the callback
 * can arrive.
 */
#include "game/analytics/social_sdk_controller.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "sdk/social/social.hpp"

void SocialSdkController::Awake() {
    // Losing this object on a scene change would also end the pumping done in Update.
    world().DontDestroyOnLoad(gameObject());
    InitOrActivate();
}

void SocialSdkController::Update() {
    // The SDK's completion callback comes back to the main thread here.
    sdk::social::Social::Of(world()).Pump();
}

void SocialSdkController::OnApplicationPause(bool paused) {
    if (!paused) InitOrActivate();
}

void SocialSdkController::InitOrActivate() {
    sdk::social::Social& social = sdk::social::Social::Of(world());
    if (social.IsInitialized()) {
        social.ActivateApp();
    } else {
        sdk::social::Social* sdk = &social;
        social.Init([sdk] { sdk->ActivateApp(); });
    }
}
