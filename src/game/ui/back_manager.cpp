#include "game/ui/back_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/device/device.hpp"
#include "engine/input/input.hpp"

namespace {

// Identity of a listener as the stack sees it: the object behind the interface.
const engine::Object* Identity(IBackAction* backObject) {
    return dynamic_cast<const engine::Object*>(backObject);
}

}  // namespace

bool BackManager::Register(IBackAction* backObject) {
    if (!backObject) return false;
    const engine::Object* id = Identity(backObject);
    const bool present = std::any_of(backObjects.begin(), backObjects.end(),
                                     [id](const auto& entry) { return entry.object() == id; });
    if (present) return false;
    backObjects.emplace_back(backObject);
    return true;
}

bool BackManager::Unregister(IBackAction* backObject) {
    const engine::Object* id = Identity(backObject);
    auto it = std::find_if(backObjects.begin(), backObjects.end(),
                           [id](const auto& entry) { return id && entry.object() == id; });
    if (it == backObjects.end()) return false;
    backObjects.erase(it);
    return true;
}

void BackManager::InvokeBackAction() {
    const float now = static_cast<float>(world().time().realtimeSinceStartup);
    // After a press at 10.0, one at 10.1 is dropped without moving lastBackPressed, so one at 10.3
    // counts.
    if (std::fabs(lastBackPressed - now) < BACK_DELAY) return;
    lastBackPressed = now;
    while (!backObjects.empty()) {
        IBackAction* top = backObjects.back().get();
        if (!top) {
            // Destroyed without being disabled first: the press goes to the one below.
            backObjects.pop_back();
            continue;
        }
        // The entry is not popped here: it stays on top until it is unregistered. Returning at
        // once keeps the press to one listener, and the loop never touches a stack that the call
        // may have changed.
        top->OnBackAction();
        return;
    }
}

bool BackManager::WatchesBackKey() const {
    const engine::RuntimePlatform platform = engine::Device::Of(world()).platform();
    return platform == engine::RuntimePlatform::Android ||
           platform == engine::RuntimePlatform::LinuxPlayer;
}

void BackManager::Update() {
    // Off the screen (a full-screen advert over it) the game gets no back key: it is the
    // advert's.
    if (world().applicationPaused()) return;
    const engine::Input* input = engine::Input::Of(world());
    if (input && input->GetKeyDown(engine::KeyCode::Escape) && WatchesBackKey()) InvokeBackAction();
}
