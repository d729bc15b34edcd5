#pragma once
// The skin bar of the level-completed screen: after a pause it fills from the old fraction to the
// new one, then either pops the unlocked badge and plays the "on_skin_unlocked" animations (the
// bar is full) or plays the "on_skin_filled" ones. Its count label says what it fills ("NEW SKIN
// 2 / 5"), counting up with the bar; an unlock also pops the celebration, a big picture of the
// car in the skin just earned.

#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/sprite.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/localisation/language_controller.hpp"

class UI_CarFillAnimation : public engine::Behaviour {
public:
    static constexpr const char* kUnlockedTag = "on_skin_unlocked";
    static constexpr const char* kFilledTag = "on_skin_filled";

    // The bar's rectangle, for the layout; the animation does not move it.
    engine::Ref<engine::ui::RectTransform> fillHandler;
    // The unlocked badge.
    engine::Ref<engine::ui::RectTransform> unlockedHandler;
    // Every picture of the car; all show the skin's icon.
    std::vector<engine::Ref<engine::ui::Image>> carImages;
    // The bar itself, a filled image.
    engine::Ref<engine::ui::Image> fillImage;
    // The wins so far of the wins the skin takes; hidden when there is nothing to earn.
    engine::Ref<engine::ui::Text> countLabel;
    engine::AssetRef<LanguageController> languageController;
    // Hidden until an unlock pops it; its picture shows the car in the new skin.
    engine::Ref<engine::ui::RectTransform> celebration;
    engine::Ref<engine::ui::Image> celebrationCar;
    float animationDelay = 0.5f;
    float animationTime = 1.0f;
    float scalingDuration = 0.3f;
    engine::tween::Sequence fillSequence;

    // Shows `oldFill` and starts the bar towards `currentFill`; a null icon keeps the pictures.
    void Initialize(float oldFill, float currentFill,
                    const engine::AssetRef<engine::Sprite>& carIcon);
    // The count the label shows at a full bar: the wins a skin takes; 0 hides the label.
    void SetPointsNeeded(int points);
    const std::string& countText() const { return countText_; }

    void OnDestroy() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("fillHandler", fillHandler);
        v.Field("unlockedHandler", unlockedHandler);
        v.Field("carImages", carImages);
        v.Field("fillImage", fillImage);
        v.Field("countLabel", countLabel);
        v.Field("languageController", languageController);
        v.Field("celebration", celebration);
        v.Field("celebrationCar", celebrationCar);
        v.Field("animationDelay", animationDelay);
        v.Field("animationTime", animationTime);
        v.Field("scalingDuration", scalingDuration);
    }

private:
    void ShowCar();
    float Fill() const;
    void SetFill(float value);
    void ShowCount();

    int pointsNeeded_ = 0;
    int shownPoints_ = -1;
    std::string countText_;
};
