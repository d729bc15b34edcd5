#pragma once
// Hands every pointer event that reaches its object to authored callback lists, so that scene
// data connects a touch surface to any operation taking the event data:
//
//   {"type": "EventTrigger",
//    "OnBeginDrag": [{"target": "@input", "component": "ScreenFlickInput",
//                     "method": "OnBeginDrag"}]}

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/reflect.hpp"
#include "engine/ui/event_handlers.hpp"
#include "engine/ui/pointer_event_data.hpp"

namespace engine::ui {

class EventTrigger : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    Event<PointerEventData*> OnPointerDown;
    Event<PointerEventData*> OnPointerUp;
    Event<PointerEventData*> OnPointerClick;
    Event<PointerEventData*> OnBeginDrag;
    Event<PointerEventData*> OnDrag;
    Event<PointerEventData*> OnEndDrag;

    std::string KindName() const override { return "EventTrigger"; }

    void HandlePointerDown(PointerEventData& e) override { OnPointerDown.Invoke(&e); }
    void HandlePointerUp(PointerEventData& e) override { OnPointerUp.Invoke(&e); }
    void HandlePointerClick(PointerEventData& e) override { OnPointerClick.Invoke(&e); }
    void HandleBeginDrag(PointerEventData& e) override { OnBeginDrag.Invoke(&e); }
    void HandleDrag(PointerEventData& e) override { OnDrag.Invoke(&e); }
    void HandleEndDrag(PointerEventData& e) override { OnEndDrag.Invoke(&e); }

    template <class V>
    void Reflect(V& v) {
        v.Field("OnPointerDown", OnPointerDown);
        v.Field("OnPointerUp", OnPointerUp);
        v.Field("OnPointerClick", OnPointerClick);
        v.Field("OnBeginDrag", OnBeginDrag);
        v.Field("OnDrag", OnDrag);
        v.Field("OnEndDrag", OnEndDrag);
    }
};

}  // namespace engine::ui
