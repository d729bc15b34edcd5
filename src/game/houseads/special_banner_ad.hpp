#pragma once
// A house advert shown in the banner slot ("UI_BannerAd") that the game's scenes carry: once its
// picture has arrived it fills the slot of the active scene and of every scene loaded later.

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/sprite.hpp"
#include "game/houseads/ad_json.hpp"
#include "game/houseads/little_request.hpp"

class SpecialBannerAd : public engine::Behaviour, public LittleRequester::ILittleReceiver {
public:
    static constexpr const char* kSlotName = "UI_BannerAd";

    AdJson jsonForAd;
    std::shared_ptr<engine::Sprite> adSprite;
    bool readyToShow = false;

    void Awake() override;
    void OnDestroy() override;

    void SetAdJson(const AdJson& adJson);
    void OnMessageReceived(LittleRequester::LittleResponse response) override;
    void TryShowAd();

    template <class V>
    void Reflect(V&) {}

private:
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    void Unsubscribe();
    // Tells the game once that this advert is shown or dropped.
    void Settle(bool shown);
    bool subscribed_ = false;
    bool settled_ = false;
};
