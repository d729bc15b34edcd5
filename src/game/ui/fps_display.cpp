/*
 * Smooths the frame time in Update and draws it as coloured text in OnGUI, which the overlay calls
 * while the component is registered between OnEnable and OnDisable. Start sets the frame pacing
 * and derives the label's size and colours once.
 */
#include "game/ui/fps_display.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/device/screen.hpp"

void FPSDisplay::Awake() {
    world().DontDestroyOnLoad(gameObject());
}

void FPSDisplay::OnEnable() {
    engine::Overlay::Of(world()).Register(*this);
}
void FPSDisplay::OnDisable() {
    engine::Overlay::Of(world()).Unregister(*this);
}

void FPSDisplay::Start() {
    engine::Device& device = engine::Device::Of(world());
    device.SetTargetFrameRate(targetFramerate);
    device.SetVSyncCount(0);
    const engine::Screen& screen = engine::Screen::Of(world());
    const int w = screen.width(), h = screen.height();
    // Integer arithmetic, so the multiplication must come first: 2 / 100 alone would be 0. A
    // height of 2340 gives a rectangle 46 high and, below, a font size of 140.
    rect = engine::GuiRect{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h * 2 / 100)};
    style.alignment = engine::TextAnchor::UpperLeft;
    style.fontSize = h * 6 / 100;
    greenColor = {0.0f, 1.0f, 0.0f, 1.0f};
    yellowColor = {0.949f, 1.0f, 0.0f, 1.0f};
    orangeColor = {1.0f, 0.647f, 0.0f, 1.0f};
    redColor = {1.0f, 0.0f, 0.0f, 1.0f};
    // CurrentColor returns one of the four colours, so they have to be filled before this call.
    style.textColor = CurrentColor();
}

void FPSDisplay::Update() {
    // Moves a tenth of the way to the newest frame time: from 0.020 with a frame of 0.010 it
    // becomes 0.019. Unscaled time keeps slow motion or a pause out of the figure.
    deltaTime += (world().time().unscaledDeltaTime - deltaTime) * 0.1f;
}

std::string FPSDisplay::FormatText(float smoothedDeltaTime) {
    const double ms = static_cast<double>(smoothedDeltaTime) * 1000.0;
    const double fps = 1.0 / static_cast<double>(smoothedDeltaTime);
    // Halves round away from zero, as number formats in the game's texts do.
    const long long tenths = std::llround(ms * 10.0);
    char buf[96];
    // A frame time of zero makes fps infinite, which llround cannot represent.
    if (!std::isfinite(fps)) {
        std::snprintf(buf, sizeof(buf), "%lld.%lld ms (Infinity fps)", tenths / 10, tenths % 10);
    } else {
        // 0.0167 seconds gives 167 tenths, printed as 16.7, and 59.88 frames per second, rounded
        // to 60.
        std::snprintf(buf, sizeof(buf), "%lld.%lld ms (%lld fps)", tenths / 10, tenths % 10,
                      std::llround(fps));
    }
    return buf;
}

engine::Color FPSDisplay::CurrentColor() const {
    const float fps = 1.0f / deltaTime;
    if (fps >= 60.0f) return greenColor;
    if (fps >= 50.0f) return yellowColor;
    if (fps >= 30.0f) return orangeColor;
    return redColor;
}

void FPSDisplay::OnGUI(engine::Overlay& overlay) {
    style.textColor = CurrentColor();
    overlay.DrawLabel(rect, Text(), style);
}
