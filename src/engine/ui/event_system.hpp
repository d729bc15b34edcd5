#pragma once
// Turns touches into UI pointer events, at input polling (frame step 2). Add it to a world right
// after its Input, which it reads:
//
//   world.AddSystem(std::make_unique<engine::Input>());
//   world.AddSystem(std::make_unique<engine::ui::EventSystem>());
//
// For each touch: on the press, the topmost raycast target under it (canvases by sort order,
// then graphics top first) gets pointer-down. Once the pointer is `dragThreshold` pixels or more
// from where it went down, the nearest drag handler of the pressed object gets begin-drag (with
// the position where the drag was recognised) and drag, then drag on every further movement. On
// release: pointer-up to the pressed handler, click when the pointer is still over that handler,
// and end-drag when a drag began. Each event goes to the hit object or its nearest parent that
// handles it. Headless runs work the same: only the screen size the world reports is used.

#include <memory>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/system.hpp"
#include "engine/core/world.hpp"
#include "engine/math/mathf.hpp"
#include "engine/ui/pointer_event_data.hpp"

namespace engine {
class World;
class GameObject;
class Component;
}  // namespace engine

namespace engine::ui {

class Graphic;

class EventSystem final : public System {
public:
    float dragThreshold = 10.0f;

    static EventSystem* Of(World& world) { return world.GetSystem<EventSystem>(); }

    // Topmost raycast target under a screen point, or null.
    static Graphic* Raycast(World& world, Vector2 screenPoint);

    void PollInput(World& world) override;

    // The same steps for one pointer, as PollInput feeds them from the touches.
    void PointerDown(World& world, int pointerId, Vector2 position);
    void PointerMove(World& world, int pointerId, Vector2 position);
    void PointerUp(World& world, int pointerId, Vector2 position, bool cancelled = false);

    // True while the pointer is down over a raycast target.
    bool IsPointerOverGameObject(int pointerId) const;

private:
    struct Pointer {
        int id = 0;
        std::unique_ptr<PointerEventData> data;
        Ref<GameObject> hit;    // what the press hit
        Ref<GameObject> press;  // the object handling the press (down, else click)
        Ref<GameObject> drag;   // the object handling drags
        bool eligibleForClick = false;
    };
    Pointer* Find(int id);

    std::vector<Pointer> pointers_;
};

}  // namespace engine::ui
