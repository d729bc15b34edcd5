#include "sdk/ads/sandbox_ads_view.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "sdk/ads/mediation_sdk.hpp"

namespace sdk::ads {

SandboxAdsView& SandboxAdsView::Ensure(engine::World& world) {
    if (SandboxAdsView* view = world.FindObjectOfType<SandboxAdsView>(true)) return *view;
    engine::GameObject* object = world.CreateGameObject("(sandbox) Mediation SDK");
    world.DontDestroyOnLoad(*object);
    return *object->AddComponent<SandboxAdsView>();
}

void SandboxAdsView::Update() {
    MediationSdk::Of(world()).Pump();
}

}  // namespace sdk::ads
