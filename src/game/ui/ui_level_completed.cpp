/*
 * Hands the race result to the skin bar and the place picture, then waits for a button to decide
 * the way on. Initialize stores the continue callback, which PlayNextLevel calls directly and
 * SkinUnlocked reaches through the advert events and Continue. The waitingForAdvert_ flag mirrors
 * whether this screen is registered on those events, so handlers are added and removed in pairs.
 */
#include "game/ui/ui_level_completed.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tween_system.hpp"
#include "game/ads/ads_controller.hpp"
#include "game/ui/loading_canvas_controller.hpp"

void UI_LevelCompleted::Awake() {
    if (engine::ui::RectTransform* panel = mainPanel.get())
        panel->transform().SetLocalScale(engine::Vector3(0.0f));
}

void UI_LevelCompleted::Initialize(const LevelCompletedData& completeData,
                                   std::function<void()> continueWith, int place) {
    onContinue = std::move(continueWith);
    if (UI_CarFillAnimation* fill = fillAnimation.get()) {
        // The total goes in first, because Initialize writes the count at the old fraction with
        // it. Without a skin, 0 hides the count and the null icon leaves the pictures alone.
        fill->SetPointsNeeded(completeData.skin ? completeData.pointsNeeded : 0);
        fill->Initialize(completeData.oldSkinProgress, completeData.currentSkinProgress,
                         completeData.skin ? completeData.skin->Icon() : nullptr);
    }
    engine::ui::Image* picture = PlaceTaken.get();
    if (!picture) return;
    // Places is indexed from 0: with three pictures, place 3 uses Places[2], while 0, 4 or an
    // unset entry goes to the else branch.
    if (place >= 1 && place <= static_cast<int>(Places.size()) && Places[place - 1]) {
        picture->sprite = Places[place - 1];
        picture->SetEnabled(true);
    } else {
        // Better no picture than the picture of another place.
        engine::log::Warning("the level-completed screen has no picture for place {}", place);
        picture->SetEnabled(false);
    }
}

void UI_LevelCompleted::Start() {
    engine::tween::Restart(world(), kShowTag);
}

void UI_LevelCompleted::PlayNextLevel() {
    if (onContinue) onContinue();
}

void UI_LevelCompleted::SkinUnlocked() {
    AdsController* ads = AdsController::instance();
    if (!ads || !ads->RewardedAdLoaded()) return;
    // A second press while the advert is up must not queue a second continue.
    if (!waitingForAdvert_) {
        waitingForAdvert_ = true;
        AdsController::OnRewardedAdWatched.Register(this, &UI_LevelCompleted::Continue);
        AdsController::OnRewardedAdClosed.Register(this, &UI_LevelCompleted::Continue);
    }
    ads->ShowRewardedAd("skin_unlocked");
}

// Unregistering comes first: an advert can be both watched and closed, and the second event must
// not continue again.
void UI_LevelCompleted::Continue() {
    StopWaitingForAdvert();
    if (onContinue) onContinue();
}

void UI_LevelCompleted::StopWaitingForAdvert() {
    // The flag lets this run twice without effect, as when the screen is destroyed after Continue.
    if (!waitingForAdvert_) return;
    waitingForAdvert_ = false;
    AdsController::OnRewardedAdWatched.Unregister(this, &UI_LevelCompleted::Continue);
    AdsController::OnRewardedAdClosed.Unregister(this, &UI_LevelCompleted::Continue);
}

// A screen gone with its scene leaves no handler on the facade's events.
void UI_LevelCompleted::OnDestroy() {
    StopWaitingForAdvert();
}

void UI_LevelCompleted::MoveToMenu() {
    LoadingCanvasController::LoadSceneAsync(mainMenu, engine::LoadSceneMode::Single);
}
