#pragma once
// A second way of aiming a car: touch the car itself, then drag across a horizontal plane through
// it. The vector from the pointer's plane point back to the touched point, its heading held
// within maximalAngle of `forward`, is the flick, in world units and not limited. It raises the
// same three events as ScreenFlickInput but is not a car input: the car never switches it, it
// has its own InputEnabled.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/ray.hpp"
#include "game/car/vector3_event.hpp"

class FlickInput : public engine::Behaviour {
public:
    // Raised with zero when aiming begins.
    Vector3Event OnInoutStart;
    Vector3Event OnInputUpdate;
    Vector3Event OnFlick;
    // The pointer ray hits this object's own collider.
    bool MouseHovering = false;
    // Aiming is under way.
    bool StretchAction = false;
    // Layers tested for the touch on the car.
    engine::LayerMask InputLayer;
    // Largest deviation of the heading from `forward`, in degrees.
    float maximalAngle = 45.0f;
    engine::Vector3 forward{0.0f, 0.0f, 1.0f};
    engine::RaycastHit hit;
    // Plane point where aiming began.
    engine::Vector3 ClickPosition{0.0f};
    // Current plane point of the pointer.
    engine::Vector3 MousePos{0.0f};
    engine::Ref<engine::Camera> mainCam;
    engine::Plane plane;
    engine::Ray ray;
    // Distance along the pointer ray to the plane.
    float enter = 5.0f;

    bool InputEnabled() const { return inputEnabled_; }
    void SetInputEnabled(bool value) { inputEnabled_ = value; }

    // The flick for the pointer's current plane point.
    engine::Vector3 GetInputDirection() const;
    // `v` with its heading held within maximalAngle of `forward`, its length kept.
    engine::Vector3 GetClampedDirection(engine::Vector3 v) const;

    void Start() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("OnInoutStart", OnInoutStart);
        v.Field("OnInputUpdate", OnInputUpdate);
        v.Field("OnFlick", OnFlick);
        v.Field("MouseHovering", MouseHovering);
        v.Field("StretchAction", StretchAction);
        v.Field("InputLayer", InputLayer);
        v.Field("maximalAngle", maximalAngle);
        v.Field("forward", forward);
        v.Field("ClickPosition", ClickPosition);
        v.Field("MousePos", MousePos);
        v.Field("enter", enter);
        v.Field("InputEnabled", inputEnabled_);
        v.Operation("SetInputEnabled", &FlickInput::SetInputEnabled);
    }

private:
    void TouchStart();
    void Drag();
    void End();

    bool inputEnabled_ = true;
    bool warnedNoCamera_ = false;
};
