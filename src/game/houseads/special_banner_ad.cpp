/*
 * Downloads one advert's picture and puts it into the banner slot of the active scene. SetAdJson
 * starts the download, OnMessageReceived stores the sprite, and from then on each loaded scene
 * triggers another TryShowAd. Two flags let the cleanup run from several places: `settled_` limits
 * OnAdSettled to one event, and `subscribed_` guards the scene handler.
 */
#include "game/houseads/special_banner_ad.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "game/foundation/transform_deep_child_extension.hpp"
#include "game/houseads/banner_ads.hpp"
#include "game/houseads/house_ads_actions.hpp"
#include "game/houseads/little_http_network_requester.hpp"

void SpecialBannerAd::Awake() {
    world().DontDestroyOnLoad(gameObject());
    world().sceneLoaded.Register(this, &SpecialBannerAd::OnSceneLoaded);
    subscribed_ = true;
}

void SpecialBannerAd::OnDestroy() {
    Unsubscribe();
    // Reports the advert as dropped if it is destroyed before being shown; after a show this does
    // nothing.
    Settle(false);
}

void SpecialBannerAd::Settle(bool shown) {
    if (settled_) return;
    // Set before the event is raised, so a listener that leads back here cannot raise it twice.
    settled_ = true;
    HouseAdsActions::OnAdSettled.Raise(jsonForAd.AdName, shown);
}

void SpecialBannerAd::Unsubscribe() {
    if (!subscribed_) return;
    world().sceneLoaded.Unregister(this, &SpecialBannerAd::OnSceneLoaded);
    subscribed_ = false;
}

void SpecialBannerAd::SetAdJson(const AdJson& adJson) {
    jsonForAd = adJson;
    auto* requester = LittleRequester::LittleHttpNetworkRequester::instance();
    if (!requester) return;
    requester->DownloadSprite(LittleRequester::LittleRequest{
        jsonForAd.AdImagePath, {}, engine::Ref<LittleRequester::ILittleReceiver>(this)});
}

void SpecialBannerAd::OnMessageReceived(LittleRequester::LittleResponse response) {
    if (!response.result) {
        Settle(false);
        Unsubscribe();
        world().Destroy(gameObject());
        return;
    }
    adSprite = response.sprite;
    readyToShow = true;
    TryShowAd();
}

void SpecialBannerAd::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode) {
    // Scenes loaded before the picture arrives are passed over; its arrival tries the active scene
    // itself.
    if (readyToShow) TryShowAd();
}

void SpecialBannerAd::TryShowAd() {
    for (engine::GameObject* root : world().activeScene().GetRootGameObjects()) {
        engine::Transform* slot =
            TransformDeepChildExtension::FindDeepChild(root->transform(), kSlotName);
        // If no root holds a slot, nothing is settled and the advert waits for the next scene.
        if (!slot) continue;
        engine::GameObject& object = slot->gameObject();
        object.SetActive(true);
        if (auto* banner = object.GetComponent<BannerAds>()) {
            banner->SetSprite(adSprite);
            banner->SetUrl(jsonForAd.AdUrl);
        }
        Settle(true);
        return;
    }
}
