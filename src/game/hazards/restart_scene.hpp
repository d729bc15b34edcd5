#pragma once
// A development shortcut: the R key reloads the current level at once, replacing every loaded
// scene and without the fade.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"

class RestartScene : public engine::Behaviour {
public:
    void Update() override;
    void Restart();

    template <class V>
    void Reflect(V& v) {
        v.Operation("Restart", &RestartScene::Restart);
    }
};
