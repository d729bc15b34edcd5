/*
 * Pairs the UI components and two asset types with string names in the registry it is given. It
 * keeps no state of its own, so code that looks one of these types up by name depends on the exact
 * strings used here.
 */
#include "engine/ui/register_ui_types.hpp"

#include "engine/render/sprite.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/canvas_scaler.hpp"
#include "engine/ui/event_trigger.hpp"
#include "engine/ui/font_asset.hpp"
#include "engine/ui/graphic_raycaster.hpp"
#include "engine/ui/grid_layout_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace engine::ui {

void RegisterUiTypes(Registry& registry) {
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<GraphicRaycaster>("GraphicRaycaster");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.Register<EventTrigger>("EventTrigger");
    registry.Register<GridLayoutGroup>("GridLayoutGroup");
    // The one name that differs from its class: FontAsset goes in as "Font", which is also the
    // name of the separate render class that text.cpp lays glyphs out with.
    registry.Register<FontAsset>("Font");
    registry.Register<Sprite>("Sprite");
}

}  // namespace engine::ui
