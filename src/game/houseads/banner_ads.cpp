/*
 * Keeps a banner slot inert until it has a picture: SetSprite fills the image, fixes the height
 * and sets the flag that OnButtonPressed checks before opening the address. The address is set
 * separately and read at the moment of the tap.
 */
#include "game/houseads/banner_ads.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"

void BannerAds::Awake() {
    if (auto* button = GetComponent<engine::ui::Button>()) {
        const engine::Ref<BannerAds> self(this);
        button->onClick.AddListener([self] {
            if (auto* banner = self.get()) banner->OnButtonPressed();
        });
    }
}

void BannerAds::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (auto* image = GetComponent<engine::ui::Image>()) {
        image->sprite = std::move(sprite);
        image->color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    }
    visible = true;
    if (auto* rect = GetComponent<engine::ui::RectTransform>()) {
        // A slot stretched vertically is pinned at its pivot first, so that the height is the
        // same on every screen.
        if (rect->anchorMin.y != rect->anchorMax.y) {
            // Anchors at 0 and 1 with a pivot of 0.5 both become 0.5. Once they are equal,
            // sizeDelta.y is the height itself and not an addition to the stretched one.
            const float at =
                rect->anchorMin.y + rect->pivot.y * (rect->anchorMax.y - rect->anchorMin.y);
            rect->anchorMin.y = rect->anchorMax.y = at;
        }
        rect->sizeDelta.y = kHeight;
    }
}

void BannerAds::OnButtonPressed() {
    if (visible) engine::Device::Of(world()).OpenURL(AdAddress);
}
