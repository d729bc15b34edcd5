/*
 * Gives components short ways to their game object and world, and behaviours to the world's
 * routine scheduler. Nearly all of it goes through gameObject_, so it needs an attached component;
 * name, KindName and SetEnabled also cope with a detached one.
 */
#include "engine/core/component.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/world.hpp"

namespace engine {

Component::~Component() = default;

// type_ must be set and its create must make a Component, since the cast is unchecked. Only owner,
// type and switch are carried over; the lifecycle flags keep their defaults, so the copy counts as
// neither awakened nor started.
std::unique_ptr<Component> Component::CloneShell(GameObject& owner) const {
    std::unique_ptr<Object> made = type_->create();
    std::unique_ptr<Component> copy(static_cast<Component*>(made.release()));
    copy->gameObject_ = &owner;
    copy->type_ = type_;
    copy->enabled_ = enabled_;
    return copy;
}

Transform& Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(const std::string& tag) const {
    return gameObject_->CompareTag(tag);
}

const std::string& Component::name() const {
    return gameObject_ ? gameObject_->name() : Object::name();
}

std::string Component::KindName() const {
    // The registered name needs the world's registry, so a detached component falls back to the
    // C++ name.
    if (gameObject_ && type_) return gameObject_->world().registry().NameOf(*type_);
    return type_ ? type_->cppName : "Component";
}

void Component::SetEnabled(bool enabled) {
    // Setting the same value again stops here, so the world hears of real changes only.
    if (enabled_ == enabled || type_ == &TypeOf<Transform>()) return;  // no switch on a transform
    enabled_ = enabled;
    if (gameObject_) gameObject_->world().OnEnabledChanged(*this);
}

// The behaviour is passed along as host, which is how StopAllRoutines later finds what belongs to
// it.
RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return world().routines().Start(*this, std::move(routine));
}
void Behaviour::StopRoutine(const RoutineHandle& handle) {
    world().routines().Stop(handle);
}
void Behaviour::StopAllRoutines() {
    world().routines().StopAll(*this);
}
void Behaviour::Invoke(std::function<void()> fn, float seconds) {
    // A repeat rate of zero makes this a single call.
    world().routines().Invoke(*this, std::move(fn), seconds, 0.0f);
}
void Behaviour::InvokeRepeating(std::function<void()> fn, float seconds, float repeatRate) {
    world().routines().Invoke(*this, std::move(fn), seconds, repeatRate);
}
void Behaviour::CancelInvoke() {
    world().routines().CancelInvokes(*this);
}
bool Behaviour::IsInvoking() const {
    return world().routines().IsInvoking(*this);
}

}  // namespace engine
