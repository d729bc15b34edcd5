#pragma once
// A diagnostic overlay with the smoothed frame time and frame rate, coloured by speed: green at
// 60 frames per second and above, yellow from 50, orange from 30, red below. It survives scene
// loads and, when it starts, asks the device for its target frame rate with vertical sync off.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/overlay.hpp"

class FPSDisplay : public engine::Behaviour, public engine::OverlayDrawer {
public:
    int targetFramerate = 60;
    float deltaTime = 0.0f;
    engine::GuiRect rect;
    engine::GuiStyle style;
    engine::Color greenColor, yellowColor, orangeColor, redColor;

    // "16.7 ms (60 fps)": milliseconds to one decimal, frames per second to a whole number.
    static std::string FormatText(float smoothedDeltaTime);
    std::string Text() const { return FormatText(deltaTime); }
    engine::Color CurrentColor() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnGUI(engine::Overlay& overlay) override;

    template <class V>
    void Reflect(V& v) {
        v.Field("targetFramerate", targetFramerate);
    }
};
