/*
 * Picks a world's main camera and converts between world points and screen pixels. The view matrix
 * comes from the transform's pose and the projection from the lens fields, both worked out afresh
 * on each call, so a changed field counts at once. WorldToScreenPoint applies the two matrices
 * forwards, ScreenPointToRay their inverse. main() looks through the registry list that OnEnable
 * and OnDisable keep up to date.
 */
#include "engine/render/camera.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/render/render_registry.hpp"

namespace engine {

Camera* Camera::main(World& world) {
    Camera* first = nullptr;
    for (const Ref<Camera>& c : RenderRegistry::Of(world).cameras) {
        Camera* cam = c.get();
        if (!cam) continue;
        if (cam->CompareTag("MainCamera")) return cam;
        if (!first) first = cam;
    }
    return first;
}

float Camera::aspect() const {
    const Screen& s = Screen::Of(world());
    return static_cast<float>(s.width()) / static_cast<float>(s.height());
}

Matrix4 Camera::worldToCameraMatrix() const {
    // Our forward is +z; GL's view looks down -z: mirror z after moving into the camera's frame.
    // Scale is left out, as a camera's scale must not distort the picture.
    const Transform& t = transform();
    // The conjugate of a unit quaternion is its inverse: it undoes the camera's turn once the
    // translation has undone its position.
    const Matrix4 rotation = glm::mat4_cast(glm::conjugate(t.rotation()));
    const Matrix4 view = rotation * glm::translate(Matrix4(1.0f), -t.position());
    return glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * view;
}

Matrix4 Camera::projectionMatrix() const {
    return projectionMatrix(aspect());
}

Matrix4 Camera::projectionMatrix(float aspectRatio) const {
    return glm::perspective(fieldOfView * kDeg2Rad, aspectRatio, nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(const Vector2& p) const {
    const Screen& s = Screen::Of(world());
    // Pixels to -1..1 across the screen: x = 600 on a width of 800 gives 0.5.
    const float nx = 2.0f * p.x / static_cast<float>(s.width()) - 1.0f;
    const float ny = 2.0f * p.y / static_cast<float>(s.height()) - 1.0f;
    const Matrix4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    Vector4 nearPoint = inv * Vector4(nx, ny, -1.0f, 1.0f);
    Vector4 farPoint = inv * Vector4(nx, ny, 1.0f, 1.0f);
    // The inverse projection leaves a w other than 1; dividing by it gives the world point.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return Ray(Vector3(nearPoint), Vector3(farPoint - nearPoint));
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
    const Screen& s = Screen::Of(world());
    const Vector4 view = worldToCameraMatrix() * Vector4(worldPoint, 1.0f);
    Vector4 clip = projectionMatrix() * view;
    // A point level with the camera has w = 0; a tiny value keeps the divisions below finite.
    if (clip.w == 0.0f) clip.w = 1e-6f;
    const float nx = clip.x / clip.w, ny = clip.y / clip.w;
    return Vector3((nx + 1.0f) * 0.5f * static_cast<float>(s.width()),
                   (ny + 1.0f) * 0.5f * static_cast<float>(s.height()), -view.z);
}

void Camera::OnEnable() {
    RenderRegistry::Add(RenderRegistry::Of(world()).cameras, *this);
}
void Camera::OnDisable() {
    RenderRegistry::Remove(RenderRegistry::Of(world()).cameras, *this);
}

}  // namespace engine
