/*
 * Compares the layer of the object that owns an entering collider with the target mask and raises
 * the event only on a match; leaving the volume raises nothing.
 */
#include "game/hazards/enter_detector.hpp"

#include "engine/physics/rigidbody.hpp"
#include "game/foundation/engine_extensions.hpp"

void EnterDetector::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& entering = other.gameObject();
    if (!EngineExtensions::Contains(targetLayer, entering.layer())) return;
    OnTargetEnter.Invoke(&entering);
}

void EnterDetector::Reset() {
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
    }
}
