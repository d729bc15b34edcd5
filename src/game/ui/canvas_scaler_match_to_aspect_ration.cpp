/*
 * Sets the canvas scaler's match value to 0 or 1 from the screen's shape.
 */
#include "game/ui/canvas_scaler_match_to_aspect_ration.hpp"

#include "engine/core/game_object.hpp"
#include "engine/device/screen.hpp"
#include "engine/ui/canvas_scaler.hpp"

void CanvasScalerMatchToAspectRation::CalculateAndSetAspectRatio() {
    auto* scaler = GetComponent<engine::ui::CanvasScaler>();
    if (!scaler) return;
    const engine::Screen& screen = engine::Screen::Of(world());
    const float ratio = static_cast<float>(screen.width()) / static_cast<float>(screen.height());
    const bool wider = ratio > kReferenceAspectRatio;
    // 1080 x 1920 gives 0.5625, above 0.4615, so the value is 1, or 0 with inverseScale set.
    scaler->matchWidthOrHeight = (wider != inverseScale) ? 1.0f : 0.0f;
}
