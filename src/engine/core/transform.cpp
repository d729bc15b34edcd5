/*
 * Works out world values on demand from the local ones and the parent's, so a read climbs only as
 * far as it meets stale values. Writes of position, rotation or scale end in a local setter, which
 * marks this transform and those below it stale; the world setters first turn their argument into
 * the parent's space. The tree itself is held by the game objects and scenes, which the calls on
 * parents, children and order go through.
 */
#include "engine/core/transform.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/sibling_order.hpp"
#include "engine/core/world.hpp"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent())
        t = p;
    return *t;
}

size_t Transform::childCount() const {
    return gameObject().childCount();
}

Transform* Transform::GetChild(size_t index) const {
    if (index >= gameObject().childCount()) return nullptr;
    return &gameObject().child(index)->transform();
}

// Takes the first child that matches each name and never turns back: if two children are named A
// and only the second holds B, "A/B" gives null. An empty path gives null too.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        Transform* next = nullptr;
        for (size_t i = 0; i < at->childCount(); ++i) {
            Transform* c = at->GetChild(i);
            if (c->gameObject().name() == step) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

// A transform counts as a child of itself, which SetParent relies on to refuse an object as its
// own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent()) {
        if (t == &ancestor) return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    GameObject& self = gameObject();
    if (GameObject* p = self.parent()) return IndexAmong(p->children_, self);
    if (Scene* s = self.scene()) return s->RootIndex(self);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject& self = gameObject();
    if (GameObject* p = self.parent()) {
        if (MoveAmong(p->children_, self, index)) self.world().OnOrderChanged();
    } else if (Scene* s = self.scene()) {
        s->MoveRoot(self, index);
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    if (newParent == parent()) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a loop
    // Read before Reparent, because these getters answer through whatever parent the object has at
    // the time.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    GameObject* p = newParent ? &newParent->gameObject() : nullptr;
    Scene* scene = p ? p->scene() : self.scene();
    if (!p && !scene) scene = &self.world().activeScene();
    self.world().Reparent(self, p, scene);
    if (worldPositionStays) {
        SetPositionAndRotation(worldPosition, worldRotation);
        const Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3{1.0f};
        // Undoes the per-axis product of lossyScale: world scale 6 under parent scale 2 gives
        // local 3. A zero parent axis can't be divided out, so the world value is used as it is.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        SetLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)});
    }
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

// Asking the parent first also refreshes the parent's rotation, so no fresh value lies below a
// wholly stale transform. Moved depends on this when it stops early; the scale and matrix getters
// do the same.
Quaternion Transform::rotation() const {
    if (stale_ & kRotation) {
        const Transform* p = parent();
        rotation_ = p ? p->rotation() * localRotation_ : localRotation_;
        stale_ &= ~kRotation;
    }
    return rotation_;
}

// Multiplies per axis and leaves rotation out, so it can differ from the matrix when a turned
// child has an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    if (stale_ & kScale) {
        const Transform* p = parent();
        scale_ = p ? p->lossyScale() * localScale_ : localScale_;
        stale_ &= ~kScale;
    }
    return scale_;
}

void Transform::MarkStale() {
    stale_ = kAll;
    GameObject& self = gameObject();
    for (size_t i = 0; i < self.childCount(); ++i)
        self.child(i)->transform().Moved();
}

void Transform::SetPosition(const Vector3& p) {
    const Transform* pt = parent();
    SetLocalPosition(pt ? pt->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    const Transform* pt = parent();
    SetLocalRotation(pt ? glm::inverse(pt->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

const Matrix4& Transform::localToWorldMatrix() const {
    if (stale_ & kMatrix) {
        // Applied right to left: scale, rotation, position. With scale 2, no rotation and x
        // position 5, local x 1 lands at 7.
        const Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) *
                              glm::mat4_cast(localRotation_) *
                              glm::scale(Matrix4(1.0f), localScale_);
        const Transform* p = parent();
        world_ = p ? p->localToWorldMatrix() * local : local;
        stale_ &= ~kMatrix;
    }
    return world_;
}

const Matrix4& Transform::worldToLocalMatrix() const {
    if (stale_ & kInverse) {
        inverse_ = glm::inverse(localToWorldMatrix());
        stale_ &= ~kInverse;
    }
    return inverse_;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const {
    return rotation() * d;
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(rotation()) * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    return Vector3(localToWorldMatrix() * Vector4(v, 0.0f));
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return Vector3(worldToLocalMatrix() * Vector4(v, 0.0f));
}

// A local delta is turned but not scaled, so the object moves by delta's own length in the world.
void Transform::Translate(const Vector3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    const Quaternion q = EulerToQuaternion(eulerDegrees);
    // A turn multiplied on the left is about the world axes, on the right about the object's own.
    if (worldSpace) {
        SetRotation(q * rotation());
    } else {
        SetLocalRotation(localRotation_ * q);
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion q = AngleAxis(degrees, axis);
    // Turns the offset from the point: from (2,0,0), half a turn about y around (1,0,0) makes
    // offset (1,0,0) into (-1,0,0) and lands on the origin.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 d = target - position();
    // Within a millionth of a unit (squared, 1e-12) there is no usable direction, so the rotation
    // is left alone.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(LookRotation(d, worldUp));
}

}  // namespace engine
