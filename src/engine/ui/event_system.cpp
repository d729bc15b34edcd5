/*
 * Follows each pressed pointer from press to release and turns its steps into handler calls.
 * PollInput feeds touches into PointerDown, PointerMove and PointerUp, which share one record per
 * pointer in pointers_. The press fixes the hit, press and drag objects; later moves don't search
 * for them again, and only the release casts a second ray, to decide on a click. Moves and
 * releases for an id that has no record are ignored, so a press has to come first.
 */
#include "engine/ui/event_system.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_handlers.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/graphic_raycaster.hpp"

namespace engine::ui {

namespace {

// Components that are disabled or inactive don't count, so the search in HandlerObject goes past
// them to a parent.
template <class I>
bool Handles(const GameObject& o) {
    for (size_t i = 0; i < o.componentCount(); ++i) {
        const Component* c = o.componentAt(i);
        if (c->isActiveAndEnabled() && dynamic_cast<const I*>(c)) return true;
    }
    return false;
}

// The object itself or its nearest parent with a component that handles I.
template <class I>
GameObject* HandlerObject(GameObject* o) {
    for (; o; o = o->parent()) {
        if (Handles<I>(*o)) return o;
    }
    return nullptr;
}

// Calls every handler of I on the object; a handler may destroy or disable the others.
template <class I, class F>
void Execute(GameObject* o, F&& f) {
    if (!o) return;
    // The handlers are gathered before the first call, so that components added or removed by a
    // handler don't disturb the loop over the object.
    std::vector<Ref<Component>> handlers;
    for (size_t i = 0; i < o->componentCount(); ++i) {
        Component* c = o->componentAt(i);
        if (dynamic_cast<I*>(c)) handlers.emplace_back(c);
    }
    for (const Ref<Component>& h : handlers) {
        Component* c = h.get();
        // Checked just before each call, since an earlier handler may have destroyed or disabled
        // this one.
        if (c && c->isActiveAndEnabled()) f(*dynamic_cast<I*>(c));
    }
}

}  // namespace

// Walks canvases and their graphics backwards, because what comes later in those lists lies on
// top; the first match wins.
Graphic* EventSystem::Raycast(World& world, Vector2 screenPoint) {
    const std::vector<Canvas*> canvases = Canvas::SortedCanvases(world);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const Canvas& canvas = **it;
        if (const auto* raycaster = canvas.GetComponent<GraphicRaycaster>()) {
            if (!raycaster->enabled()) continue;
        }
        const std::vector<Canvas::Placed> placed = canvas.PlacedGraphics();
        for (auto g = placed.rbegin(); g != placed.rend(); ++g) {
            if (!g->raycastable || !g->graphic->raycastTarget) continue;
            // Contains counts the edges as inside, so without this check an empty rectangle would
            // still catch points on its border.
            if (g->rect.width <= 0.0f || g->rect.height <= 0.0f) continue;
            if (g->rect.Contains(screenPoint)) return g->graphic;
        }
    }
    return nullptr;
}

EventSystem::Pointer* EventSystem::Find(int id) {
    for (Pointer& p : pointers_) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const Pointer& p : pointers_) {
        // The hit is the one recorded at the press; moving off the object or onto another doesn't
        // change the answer.
        if (p.id == pointerId) return static_cast<bool>(p.hit);
    }
    return false;
}

void EventSystem::PollInput(World& world) {
    const Input* input = world.GetSystem<Input>();
    if (!input) return;
    for (const Touch& t : input->touches()) {
        switch (t.phase) {
            case TouchPhase::Began:
                PointerDown(world, t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
                PointerMove(world, t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
                PointerUp(world, t.fingerId, t.position);
                break;
            case TouchPhase::Canceled:
                // A cancelled touch still gets its pointer-up and end-drag, so handlers can clean
                // up, but no click.
                PointerUp(world, t.fingerId, t.position, true);
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
}

void EventSystem::PointerDown(World& world, int pointerId, Vector2 position) {
    // A repeated press of an id still held first ends the old one as cancelled, so its handlers
    // get their pointer-up before the new record starts.
    if (Find(pointerId)) PointerUp(world, pointerId, position, true);
    Pointer p;
    p.id = pointerId;
    p.data = std::make_unique<PointerEventData>();
    PointerEventData& e = *p.data;
    e.pointerId = pointerId;
    e.position = position;
    e.pressPosition = position;
    Graphic* hit = Raycast(world, position);
    GameObject* go = hit ? &hit->gameObject() : nullptr;
    p.hit = Ref<GameObject>(go);
    GameObject* press = HandlerObject<IPointerDownHandler>(go);
    // An object that handles only clicks is remembered as the press too, as the release compares
    // the click target with it.
    if (!press) press = HandlerObject<IPointerClickHandler>(go);
    p.press = Ref<GameObject>(press);
    p.drag = Ref<GameObject>(HandlerObject<IDragHandler>(go));
    p.eligibleForClick = true;
    pointers_.push_back(std::move(p));
    // Handlers run after the pointer is recorded: one may press another pointer.
    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.HandlePointerDown(e); });
}

void EventSystem::PointerMove(World&, int pointerId, Vector2 position) {
    Pointer* p = Find(pointerId);
    if (!p) return;
    PointerEventData& e = *p->data;
    e.delta = position - e.position;
    e.position = position;
    if (e.delta == Vector2(0.0f)) return;
    GameObject* drag = p->drag.get();
    if (!drag) return;
    // Measured from the press point, not the last position, so slow movement adds up. With a
    // threshold of 10 and a press at (100, 100), (105, 105) is about 7.1 away and starts nothing,
    // while (106, 108) is exactly 10 away and does.
    if (!e.dragging && glm::length(position - e.pressPosition) >= dragThreshold) {
        // Begin-drag handlers still see e.dragging as false; it is set after they return.
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.HandleBeginDrag(e); });
        e.dragging = true;
    }
    if (!e.dragging) return;
    // A press handled elsewhere than the drag is let go once the drag takes over.
    if (GameObject* press = p->press.get(); press && press != drag) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.HandlePointerUp(e); });
        // Together with the reset below, this keeps the release from sending a second pointer-up
        // or a click. When press and drag are the same object, neither happens, and a click may
        // still follow the drag.
        p->eligibleForClick = false;
        p->press.reset();
    }
    Execute<IDragHandler>(p->drag.get(), [&](IDragHandler& h) { h.HandleDrag(e); });
}

void EventSystem::PointerUp(World& world, int pointerId, Vector2 position, bool cancelled) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [&](const Pointer& p) { return p.id == pointerId; });
    if (it == pointers_.end()) return;
    // The record is taken out before any handler runs, so the event data lives in this local until
    // the end and a handler can press the same id again.
    Pointer p = std::move(*it);
    pointers_.erase(it);
    PointerEventData& e = *p.data;
    e.delta = position - e.position;
    e.position = position;
    GameObject* press = p.press.get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.HandlePointerUp(e); });
    if (!cancelled && press && p.eligibleForClick) {
        Graphic* over = Raycast(world, position);
        GameObject* click =
            HandlerObject<IPointerClickHandler>(over ? &over->gameObject() : nullptr);
        // The click target must be the very object that took the press. If a child handles
        // pointer-down and only its parent handles clicks, the press is the child, the target is
        // the parent, and no click is sent.
        if (click == press) {
            Execute<IPointerClickHandler>(
                press, [&](IPointerClickHandler& h) { h.HandlePointerClick(e); });
        }
    }
    if (e.dragging) {
        Execute<IEndDragHandler>(p.drag.get(), [&](IEndDragHandler& h) { h.HandleEndDrag(e); });
    }
    e.dragging = false;
}

}  // namespace engine::ui
