#pragma once
// The back key closes only the topmost open screen: listeners stack up in the order they became
// active and each back press goes to the newest one still alive. Presses closer together than
// BACK_DELAY seconds of real time count once, so a bouncing key or a double tap does not close
// two screens. The hardware key is watched on Android and, for development, on the desktop; the
// on-screen back buttons work everywhere and share the same guard.

#include <concepts>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "game/foundation/singleton.hpp"
#include "game/ui/i_back_action.hpp"

// What the stack can hold: a component that the back key can close.
template <class T>
concept BackListener = std::derived_from<T, IBackAction> && std::derived_from<T, engine::Component>;

class BackManager : public Singleton<BackManager> {
public:
    static constexpr float BACK_DELAY = 0.25f;

    // Oldest first; the last one is the top of the stack. Entries of destroyed objects read null.
    std::vector<engine::Ref<IBackAction>> backObjects;
    float lastBackPressed = 0.0f;

    // Listeners are scene components: the stack holds them weakly and drops them once their
    // object is gone, so anything else cannot be registered (it would not compile).
    // False when it is already in the stack (its place does not change).
    template <BackListener T>
    bool RegisterObject(T* backObject) {
        return Register(backObject);
    }
    // False when it was not in the stack.
    template <BackListener T>
    bool UnregisterObject(T* backObject) {
        return Unregister(backObject);
    }
    void InvokeBackAction();

    // Whether this device's back key is watched.
    bool WatchesBackKey() const;

    void Update() override;

    template <class V>
    void Reflect(V&) {}

private:
    bool Register(IBackAction* backObject);
    bool Unregister(IBackAction* backObject);
};
