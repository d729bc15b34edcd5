#pragma once
// An on-screen back button: bind its click to InvokeBackAction. It goes through the same stack
// and the same guard as the hardware key.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"

class BackAction : public engine::Behaviour {
public:
    void InvokeBackAction();

    template <class V>
    void Reflect(V& v) {
        v.Operation("InvokeBackAction", &BackAction::InvokeBackAction);
    }
};
