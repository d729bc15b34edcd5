/*
 * Registers the UI behaviours with the engine's registry, pairing each class with a string spelled
 * like its name.
 */
#include "game/ui/ui_types.hpp"

#include "game/ui/back_action.hpp"
#include "game/ui/back_action_listener.hpp"
#include "game/ui/back_manager.hpp"
#include "game/ui/button_blocker.hpp"
#include "game/ui/canvas_scaler_match_to_aspect_ration.hpp"
#include "game/ui/fps_display.hpp"
#include "game/ui/loading_canvas_controller.hpp"
#include "game/ui/screenshot_taker.hpp"

// The strings are independent of the types: renaming a class does not change its registered name,
// so code or data that refers to the name must be changed together with the string.
void RegisterUiTypes(engine::Registry& registry) {
    registry.Register<FPSDisplay>("FPSDisplay");
    registry.Register<ScreenshotTaker>("ScreenshotTaker");
    registry.Register<LoadingCanvasController>("LoadingCanvasController");
    registry.Register<ButtonBlocker>("ButtonBlocker");
    registry.Register<CanvasScalerMatchToAspectRation>("CanvasScalerMatchToAspectRation");
    registry.Register<BackManager>("BackManager");
    registry.Register<BackActionListener>("BackActionListener");
    registry.Register<BackAction>("BackAction");
}
