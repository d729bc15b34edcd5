#pragma once
// The main menu: play loads the level the player has reached, garage loads the garage; both go
// through the faded loader. The menu can also fade itself out and go when the game raises
// GameActions::UI::HideMenu.

#include <string>

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/ui/canvas_group.hpp"
#include "game/foundation/levels_list.hpp"

class UI_MainMenu : public engine::Behaviour {
public:
    static constexpr float kHideTime = 0.4f;

    // Path of the garage scene under the assets folder.
    std::string garageScene;
    engine::AssetRef<LevelsList> levels;
    // Found on the menu's object, or added, when created.
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnGameStart();
    void OpenGarage();
    void HideMenu();

    template <class V>
    void Reflect(V& v) {
        v.Field("garageScene", garageScene);
        v.Field("levels", levels);
        v.Operation("OnGameStart", &UI_MainMenu::OnGameStart);
        v.Operation("OpenGarage", &UI_MainMenu::OpenGarage);
        v.Operation("HideMenu", &UI_MainMenu::HideMenu);
    }
};
