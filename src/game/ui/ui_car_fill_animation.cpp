/*
 * Runs a bar animation as one sequence: a pause, a fill tween, then a callback that picks the
 * ending. The image's fillAmount is the only store of progress: the tween reads and writes it
 * through Fill and SetFill, and ShowCar reads it at the end.
 */
#include "game/ui/ui_car_fill_animation.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/tween_system.hpp"

void UI_CarFillAnimation::Initialize(float oldFill, float currentFill,
                                     const engine::AssetRef<engine::Sprite>& carIcon) {
    if (engine::ui::RectTransform* badge = unlockedHandler.get())
        badge->transform().SetLocalScale(engine::Vector3(0.0f));
    // This comes before the sequence is built so that the tween's getter finds the old fraction as
    // its starting point.
    SetFill(oldFill);
    if (carIcon) {
        for (const engine::Ref<engine::ui::Image>& image : carImages)
            if (image) image->sprite = carIcon;
    }
    // A second call starts the bar over rather than running two animations against each other.
    fillSequence.Kill();
    fillSequence = engine::tween::Sequence(world());
    fillSequence.SetTarget(this);
    fillSequence.AppendInterval(animationDelay);
    fillSequence.Append(engine::tween::To(
        world(), [this] { return Fill(); }, [this](float f) { SetFill(f); }, currentFill,
        animationTime));
    fillSequence.AppendCallback([this] { ShowCar(); });
}

void UI_CarFillAnimation::OnDestroy() {
    // The sequence's lambdas hold a bare pointer to this component, so it must not run on after
    // the component is gone.
    fillSequence.Kill();
}

void UI_CarFillAnimation::ShowCar() {
    // A bar going from 0.4 to 0.7 ends below 1 and plays the filled animations; one going from 0.7
    // to 1 pops the badge. Without a fillImage, Fill() returns 0 and the filled branch is taken.
    if (Fill() >= 1.0f) {
        if (engine::ui::RectTransform* badge = unlockedHandler.get()) {
            badge->transform().SetLocalScale(engine::Vector3(0.0f));
            engine::tween::Scale(badge->transform(), 1.0f, scalingDuration);
        }
        engine::tween::Restart(world(), kUnlockedTag);
    } else {
        engine::tween::Restart(world(), kFilledTag);
    }
}

float UI_CarFillAnimation::Fill() const {
    const engine::ui::Image* image = fillImage.get();
    return image ? image->fillAmount : 0.0f;
}

void UI_CarFillAnimation::SetFill(float value) {
    if (engine::ui::Image* image = fillImage.get()) image->fillAmount = value;
}
