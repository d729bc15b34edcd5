#pragma once
// One of the main menu's two switch buttons: flips the player record's `sound` or `music`
// switch, saves the record, and shows the switch's state by dimming its graphic when off.
//
//   {"type": "UI_AudioSwitch", "switchName": "music"}   with the button's onClick on "Toggle"

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/ui/graphic.hpp"

class UI_AudioSwitch : public engine::Behaviour {
public:
    // "sound" or "music".
    std::string switchName = "sound";
    // Dimmed while the switch is off; the first graphic on the object or below it by default.
    engine::Ref<engine::ui::Graphic> icon;
    float offAlpha = 0.35f;

    void Awake() override;
    void OnEnable() override;

    void Toggle();
    // The switch's value in the record; false without a record or for an unknown name.
    bool IsOn() const;

    template <class V>
    void Reflect(V& v) {
        v.Field("switchName", switchName);
        v.Field("icon", icon);
        v.Field("offAlpha", offAlpha);
        v.Operation("Toggle", &UI_AudioSwitch::Toggle);
    }

private:
    bool* Switch() const;
    void Show();
};
