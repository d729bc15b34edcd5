/*
 * Turns drag events into flick events: the begin handler stores the start point and sets hovering,
 * and the other two ignore a drag without it.
 */
#include "game/car/screen_flick_input.hpp"

#include <algorithm>
#include <cmath>

void ScreenFlickInput::OnBeginDrag(engine::ui::PointerEventData* e) {
    // A drag that begins without input is ignored to its release.
    if (!inputEnabled_ || !e) return;
    hovering = true;
    startPoint = e->position;
    OnInputStart.Invoke(engine::Vector3{0.0f});
}

void ScreenFlickInput::OnDrag(engine::ui::PointerEventData* e) {
    if (!hovering || !e) return;
    OnInputUpdate.Invoke(GetFlickVector(e->position));
}

void ScreenFlickInput::OnEndDrag(engine::ui::PointerEventData* e) {
    if (!hovering || !e) return;
    OnFlick.Invoke(GetFlickVector(e->position));
    // Cleared after the event, so listeners still see the drag as under way.
    hovering = false;
}

engine::Vector3 ScreenFlickInput::GetFlickVector(engine::Vector2 position) const {
    // Dragging down the screen gives +y, dragging left +x.
    engine::Vector2 d = (startPoint - position) / flickingSize;
    // Shortens only drags beyond full strength, so a zero drag is never normalised. With
    // flickingSize 400, pulling 200 pixels straight down gives (0, 0, 0.5).
    if (glm::length(d) > 1.0f) d = glm::normalize(d);
    const engine::Vector3 v{d.x, 0.0f, d.y};
    const float length = glm::length(v);
    const float a = std::clamp(engine::SignedAngle(engine::kVectorForward, v, engine::kVectorUp),
                               -maximalAngle, maximalAngle);
    return engine::RotateAroundUp(engine::kVectorForward, a) * length;
}
