/*
 * Ties the component classes of the screens to the strings that identify them in scene data. A
 * single call fills the registry it is given and keeps nothing here. Each string spells its class
 * name exactly, and the class itself is passed as the template argument, which is why the headers
 * of the components are included above.
 */
#include "game/ui/register_ui_types.hpp"

#include "game/ui/back_action.hpp"
#include "game/ui/back_action_listener.hpp"
#include "game/ui/back_manager.hpp"
#include "game/ui/button_blocker.hpp"
#include "game/ui/canvas_scaler_match_to_aspect_ration.hpp"
#include "game/ui/fps_display.hpp"
#include "game/ui/loading_canvas_controller.hpp"
#include "game/ui/loading_scene.hpp"
#include "game/ui/screenshot_taker.hpp"
#include "game/ui/ui_audio_switch.hpp"
#include "game/ui/ui_car_fill_animation.hpp"
#include "game/ui/ui_countdown_animation.hpp"
#include "game/ui/ui_garage.hpp"
#include "game/ui/ui_level_completed.hpp"
#include "game/ui/ui_level_failed.hpp"
#include "game/ui/ui_main_menu.hpp"
#include "game/ui/ui_skin_view_element.hpp"
#include "game/ui/ui_skins_list.hpp"
#include "game/ui/ui_tutorial.hpp"

void RegisterUiTypes(engine::Registry& registry) {
    // The string is the part that scene data depends on, as in {"type": "UI_AudioSwitch"}. A class
    // can be renamed in code as long as its string stays, but changing a string cuts off the
    // scenes that still carry the old one. A new screen component needs its own line here before a
    // scene can name it.
    registry.Register<FPSDisplay>("FPSDisplay");
    registry.Register<ScreenshotTaker>("ScreenshotTaker");
    registry.Register<LoadingCanvasController>("LoadingCanvasController");
    registry.Register<LoadingScene>("LoadingScene");
    registry.Register<ButtonBlocker>("ButtonBlocker");
    registry.Register<CanvasScalerMatchToAspectRation>("CanvasScalerMatchToAspectRation");
    registry.Register<UI_Tutorial>("UI_Tutorial");
    registry.Register<UI_CountdownAnimation>("UI_CountdownAnimation");
    registry.Register<UI_CarFillAnimation>("UI_CarFillAnimation");
    registry.Register<UI_LevelCompleted>("UI_LevelCompleted");
    registry.Register<UI_LevelFailed>("UI_LevelFailed");
    registry.Register<BackManager>("BackManager");
    registry.Register<BackActionListener>("BackActionListener");
    registry.Register<BackAction>("BackAction");
    registry.Register<UI_MainMenu>("UI_MainMenu");
    registry.Register<UI_AudioSwitch>("UI_AudioSwitch");
    registry.Register<UI_Garage>("UI_Garage");
    registry.Register<UI_SkinsList>("UI_SkinsList");
    registry.Register<UI_SkinViewElement>("UI_SkinViewElement");
}
