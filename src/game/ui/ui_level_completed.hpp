#pragma once
// The screen shown when the player's car crosses the finish: the place taken as a picture, the
// skin bar filling, and the ways on (the next level, the next level after a rewarded advert,
// the main menu). The race controller creates it and calls Initialize in the same frame.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/ui/level_completed_data.hpp"
#include "game/ui/ui_car_fill_animation.hpp"

class UI_LevelCompleted : public engine::Behaviour {
public:
    static constexpr const char* kShowTag = "show_level_completed";

    engine::Ref<UI_CarFillAnimation> fillAnimation;
    // Scaled up by the entrance animation; hidden until then.
    engine::Ref<engine::ui::RectTransform> mainPanel;
    // The main menu's scene path.
    std::string mainMenu;
    engine::Ref<engine::ui::Image> PlaceTaken;
    // The picture of place 1 first.
    std::vector<engine::AssetRef<engine::Sprite>> Places;
    // What the next-level button does.
    std::function<void()> onContinue;

    // `place` counts from 1.
    void Initialize(const LevelCompletedData& completeData, std::function<void()> onContinue,
                    int place);
    // The next-level button.
    void PlayNextLevel();
    // The rewarded way on: with an advert ready, the game goes on once it is watched or closed,
    // whichever comes first; without one the button does nothing.
    void SkinUnlocked();
    // The main-menu button.
    void MoveToMenu();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("fillAnimation", fillAnimation);
        v.Field("mainPanel", mainPanel);
        v.Field("mainMenu", mainMenu);
        v.Field("PlaceTaken", PlaceTaken);
        v.Field("Places", Places);
        v.Operation("PlayNextLevel", &UI_LevelCompleted::PlayNextLevel);
        v.Operation("SkinUnlocked", &UI_LevelCompleted::SkinUnlocked);
        v.Operation("MoveToMenu", &UI_LevelCompleted::MoveToMenu);
    }

private:
    void Continue();
    void StopWaitingForAdvert();

    bool waitingForAdvert_ = false;
};
