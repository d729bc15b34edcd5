#pragma once
// The garage screen's way out: back to the main menu through the faded loader.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"

class UI_Garage : public engine::Behaviour {
public:
    // Path of the main-menu scene under the assets folder.
    std::string menuScene;

    void BackToMenu();

    template <class V>
    void Reflect(V& v) {
        v.Field("menuScene", menuScene);
        v.Operation("BackToMenu", &UI_Garage::BackToMenu);
    }
};
