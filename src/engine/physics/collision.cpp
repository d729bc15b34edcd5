/*
 * Resolves the weak handles of collision reports and ray hits to live objects at each call, a body
 * taking precedence over the collider that was touched; null means both are gone.
 */
#include "engine/physics/collision.hpp"

#include <stdexcept>

#include "engine/physics/collider.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

GameObject* Collision::gameObject() const {
    if (Rigidbody* rb = rigidbody_.get()) return &rb->gameObject();
    if (Collider* c = collider_.get()) return &c->gameObject();
    return nullptr;
}

const ContactPoint& Collision::GetContact(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= contacts_.size())
        throw std::out_of_range("Collision::GetContact: no contact " + std::to_string(index));
    return contacts_[static_cast<size_t>(index)];
}

Transform* Collision::transform() const {
    GameObject* o = gameObject();
    return o ? &o->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

// A ray that met a collider below a body's object gets the body's transform, not the collider's
// own.
Transform* RaycastHit::transform() const {
    if (Rigidbody* rb = rigidbody()) return &rb->transform();
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

}  // namespace engine
