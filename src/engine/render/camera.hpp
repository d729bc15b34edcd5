#pragma once
// A perspective camera looking along its object's forward (+z), with up along the object's up.
// Screen points are pixels from the lower-left corner of the world's screen.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/ray.hpp"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.47f, 0.66f, 0.86f, 1.0f};

    // The enabled camera on an object tagged "MainCamera", else the first enabled camera; null
    // when there is none.
    static Camera* main(World& world);

    // Width over height of the world's screen.
    float aspect() const;
    // World to view space, looking down view -z as GL expects.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    Matrix4 projectionMatrix(float aspect) const;

    // From the near plane through the screen point.
    Ray ScreenPointToRay(const Vector2& screenPoint) const;
    // x, y in screen pixels; z the distance in front of the camera (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("fieldOfView", fieldOfView);
        v.Field("nearClipPlane", nearClipPlane);
        v.Field("farClipPlane", farClipPlane);
        v.Field("backgroundColor", backgroundColor);
    }
};

}  // namespace engine
