#pragma once
// Position, rotation and scale of a game object, relative to its parent. Euler angles are in
// degrees, applied z, then x, then y, and read back in 0..360. The world values are kept once
// worked out, until this transform, a parent's or the parent itself changes.

#include "engine/core/component.hpp"
#include "engine/math/mathf.hpp"

namespace engine {

class Transform final : public Component {
public:
    Transform() = default;

    Transform* parent() const;
    Transform& root();
    size_t childCount() const;
    Transform* GetChild(size_t index) const;
    // Direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);

    // With worldPositionStays the object keeps its place in the world; otherwise its local
    // values stay and it moves with its new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        Moved();
    }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = q;
        Moved();
    }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        Moved();
    }
    Vector3 localEulerAngles() const { return QuaternionToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(EulerToQuaternion(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return QuaternionToEuler(rotation()); }
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(EulerToQuaternion(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * kVectorForward; }
    Vector3 up() const { return rotation() * kVectorUp; }
    Vector3 right() const { return rotation() * kVectorRight; }

    const Matrix4& localToWorldMatrix() const;
    const Matrix4& worldToLocalMatrix() const;

    // Points move, turn and scale; directions only turn; vectors turn and scale.
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& worldUp = kVectorUp);

    std::string KindName() const override { return "Transform"; }

    // The object was given another parent: the world values are stale.
    void ParentChanged() { Moved(); }

private:
    enum Stale : std::uint8_t {
        kMatrix = 1,
        kInverse = 2,
        kRotation = 4,
        kScale = 8,
        kAll = 15,
    };
    // Marks this transform's world values and those below it stale. Below a stale value every
    // value is stale too, so the walk stops where it meets one.
    void Moved() {
        if (stale_ != kAll) MarkStale();
    }
    void MarkStale();

    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{kQuaternionIdentity};
    Vector3 localScale_{1.0f};
    mutable std::uint8_t stale_ = kAll;
    mutable Matrix4 world_{1.0f};
    mutable Matrix4 inverse_{1.0f};
    mutable Quaternion rotation_{kQuaternionIdentity};
    mutable Vector3 scale_{1.0f};
};

}  // namespace engine
