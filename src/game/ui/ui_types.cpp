#include "game/ui/ui_types.hpp"

#include "game/ui/fps_display.hpp"
#include "game/ui/screenshot_taker.hpp"

void RegisterUiTypes(engine::Registry& registry) {
    registry.Register<FPSDisplay>("FPSDisplay");
    registry.Register<ScreenshotTaker>("ScreenshotTaker");
}
