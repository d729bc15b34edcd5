#pragma once
// The banner slot of a scene ("UI_BannerAd"): shows a special house advert's picture at the
// slot's width and a fixed height, and opens the advert's link when tapped.

#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/sprite.hpp"

class BannerAds : public engine::Behaviour {
public:
    static constexpr float kHeight = 460.0f;

    std::string AdAddress;
    bool visible = false;

    void Awake() override;

    void SetSprite(std::shared_ptr<engine::Sprite> sprite);
    void SetUrl(const std::string& url) { AdAddress = url; }
    // Only once a picture has been set.
    void OnButtonPressed();

    template <class V>
    void Reflect(V& v) {
        v.Field("AdAddress", AdAddress);
        v.Operation("OnButtonPressed", &BannerAds::OnButtonPressed);
    }
};
