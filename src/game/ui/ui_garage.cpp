/*
 * Sends the player to the scene in menuScene through the loading overlay, or logs an error when
 * the field is empty.
 */
#include "game/ui/ui_garage.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/ui/loading_canvas_controller.hpp"

void UI_Garage::BackToMenu() {
    if (menuScene.empty()) {
        engine::log::Error("{}: UI_Garage names no menu scene", gameObject().name());
        return;
    }
    LoadingCanvasController::LoadSceneAsync(menuScene);
}
