#pragma once
// The player's aim, like a slingshot: touch anywhere, drag back, release. A drag on the
// full-screen touch surface becomes a horizontal strength vector, 0 to 1 long, heading within
// maximalAngle of world forward, handed to the car through three events.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"
#include "engine/ui/pointer_event_data.hpp"
#include "game/car/i_car_input.hpp"
#include "game/car/vector3_event.hpp"

class ScreenFlickInput : public engine::Behaviour, public ICarInput {
public:
    Vector3Event OnInputStart;
    Vector3Event OnInputUpdate;
    Vector3Event OnFlick;
    // Drag length in pixels that gives full strength.
    float flickingSize = 400.0f;
    // Largest deviation of the heading from world forward, in degrees.
    float maximalAngle = 30.0f;
    engine::Vector2 startPoint{0.0f};
    // A drag that began with input enabled is under way.
    bool hovering = false;

    bool BotInput() const override { return botInput_; }
    void SetBotInput(bool value) override { botInput_ = value; }
    bool InputEnabled() const override { return inputEnabled_; }
    void SetInputEnabled(bool value) override { inputEnabled_ = value; }
    void ResetInput() override {}
    void SetPath(engine::TrackPath*) override {}

    // Drag handlers, bound to the touch surface's event trigger.
    void OnBeginDrag(engine::ui::PointerEventData* e);
    void OnDrag(engine::ui::PointerEventData* e);
    void OnEndDrag(engine::ui::PointerEventData* e);

    // Strength vector of a drag from startPoint to the pointer's position.
    engine::Vector3 GetFlickVector(engine::Vector2 position) const;

    template <class V>
    void Reflect(V& v) {
        v.Field("OnInputStart", OnInputStart);
        v.Field("OnInputUpdate", OnInputUpdate);
        v.Field("OnFlick", OnFlick);
        v.Field("flickingSize", flickingSize);
        v.Field("maximalAngle", maximalAngle);
        v.Field("startPoint", startPoint);
        v.Field("hovering", hovering);
        v.Field("InputEnabled", inputEnabled_);
        v.Field("BotInput", botInput_);
        v.Operation("OnBeginDrag", &ScreenFlickInput::OnBeginDrag);
        v.Operation("OnDrag", &ScreenFlickInput::OnDrag);
        v.Operation("OnEndDrag", &ScreenFlickInput::OnEndDrag);
    }

private:
    bool inputEnabled_ = true;
    bool botInput_ = false;
};
