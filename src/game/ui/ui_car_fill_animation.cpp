/*
 * Plays the skin bar as one tween sequence: a pause, a fill, then a callback that picks the
 * ending. Initialize puts the widgets in their starting state and builds the sequence; each step
 * of the fill goes through SetFill, which moves the image and refreshes the count. The image's
 * fillAmount is the record of progress, read back through Fill for the tween, the count and the
 * ending.
 */
#include "game/ui/ui_car_fill_animation.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/tween_system.hpp"

void UI_CarFillAnimation::Initialize(float oldFill, float currentFill,
                                     const engine::AssetRef<engine::Sprite>& carIcon) {
    if (engine::ui::RectTransform* badge = unlockedHandler.get())
        badge->transform().SetLocalScale(engine::Vector3(0.0f));
    if (engine::ui::RectTransform* party = celebration.get()) party->gameObject().SetActive(false);
    // The bar must hold oldFill before the sequence runs, as the tween reads its value through
    // Fill().
    SetFill(oldFill);
    if (carIcon) {
        for (const engine::Ref<engine::ui::Image>& image : carImages)
            if (image) image->sprite = carIcon;
        if (engine::ui::Image* car = celebrationCar.get()) car->sprite = carIcon;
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
    // The sequence's callbacks capture this, so it must not outlive the component.
    fillSequence.Kill();
}

void UI_CarFillAnimation::ShowCar() {
    // The ending follows the bar itself, not the target given to Initialize. Without a fill image
    // Fill() is 0, so the filled animations play.
    if (Fill() >= 1.0f) {
        if (engine::ui::RectTransform* badge = unlockedHandler.get()) {
            badge->transform().SetLocalScale(engine::Vector3(0.0f));
            engine::tween::Scale(badge->transform(), 1.0f, scalingDuration);
        }
        if (engine::ui::RectTransform* party = celebration.get()) {
            party->gameObject().SetActive(true);
            party->transform().SetLocalScale(engine::Vector3(0.0f));
            engine::tween::Scale(party->transform(), 1.0f, scalingDuration * 2.0f)
                .SetEase(engine::tween::Ease::OutBack);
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
    ShowCount();
}

void UI_CarFillAnimation::SetPointsNeeded(int points) {
    pointsNeeded_ = std::max(0, points);
    // No real count equals -1, so the next ShowCount rewrites the text even when only the total
    // has changed.
    shownPoints_ = -1;
    if (engine::ui::Text* label = countLabel.get()) label->SetEnabled(pointsNeeded_ > 0);
    ShowCount();
}

// Runs on each step of the fill, so the text is rebuilt only when the rounded count changes. With
// 5 wins needed, a fill of 0.4 gives 2, and 0.55 gives 2.75, shown as 3.
void UI_CarFillAnimation::ShowCount() {
    if (pointsNeeded_ <= 0) return;
    // The whole wins the bar has reached so far.
    const int points = static_cast<int>(std::lround(Fill() * static_cast<float>(pointsNeeded_)));
    if (points == shownPoints_) return;
    shownPoints_ = points;
    countText_ = languageController
                     ? languageController->GetFormatedString("level_completed_skin_count", points,
                                                             pointsNeeded_)
                     : std::to_string(points) + " / " + std::to_string(pointsNeeded_);
    if (engine::ui::Text* label = countLabel.get()) label->text = countText_;
}
