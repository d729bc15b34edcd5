#pragma once
// Relays the level-restarted notice to authored callbacks, such as a wall's reset.

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/reflect.hpp"

class LevelRestartListener : public engine::Behaviour {
public:
    engine::Event<> LevelRestarted;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("LevelRestarted", LevelRestarted);
    }

private:
    void OnLevelRestarted();
};
