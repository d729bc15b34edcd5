/*
 * Starts the player's current level or the garage through the loading overlay, and fades itself
 * away when the HideMenu event is raised. Awake secures the CanvasGroup that the fade works on,
 * and the event is listened to only while the menu is enabled.
 */
#include "game/ui/ui_main_menu.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/shortcuts.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/progress/user_preferences.hpp"
#include "game/ui/loading_canvas_controller.hpp"

void UI_MainMenu::Awake() {
    engine::ui::CanvasGroup* group = GetComponent<engine::ui::CanvasGroup>();
    // Adding a missing group gives HideMenu something to fade.
    if (!group) group = gameObject().AddComponent<engine::ui::CanvasGroup>();
    canvasGroup = group;
}

void UI_MainMenu::OnEnable() {
    GameActions::UI::HideMenu.Register(this, &UI_MainMenu::HideMenu);
}

void UI_MainMenu::OnDisable() {
    // This mirrors OnEnable, so a disabled menu leaves no handler on the static event.
    GameActions::UI::HideMenu.Unregister(this, &UI_MainMenu::HideMenu);
}

void UI_MainMenu::OnGameStart() {
    if (!levels) {
        engine::log::Error("{}: UI_MainMenu has no level list to start", gameObject().name());
        return;
    }
    UserPreferences* preferences = UserPreferences::instance();
    // Without a player record the menu asks for level id 0.
    const int levelId = preferences ? preferences->playerData.levelId : 0;
    const LevelData level = levels->GetLevel(levelId);
    if (level.LevelScene.empty()) return;  // the list logged why
    LoadingCanvasController::LoadSceneAsync(level.LevelScene);
}

void UI_MainMenu::OpenGarage() {
    if (garageScene.empty()) {
        engine::log::Error("{}: UI_MainMenu names no garage scene", gameObject().name());
        return;
    }
    LoadingCanvasController::LoadSceneAsync(garageScene);
}

void UI_MainMenu::HideMenu() {
    engine::ui::CanvasGroup* group = canvasGroup.get();
    if (!group) return;
    // The callback holds a reference to the object rather than this component, and looks it up
    // again when the fade ends, because the menu may have gone with its scene by then.
    engine::Ref<engine::GameObject> menu(gameObject());
    engine::tween::Fade(*group, 0.0f, kHideTime).OnComplete([menu] {
        if (engine::GameObject* go = menu.get()) go->world().Destroy(go);
    });
}
