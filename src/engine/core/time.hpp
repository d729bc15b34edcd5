#pragma once
// The world's clocks. Game time is scaled and capped; real time is not. Inside a fixed step,
// deltaTime reads the fixed step.

namespace engine {

// A delay written as a float (0.1f, 1.0f / 60) is only as exact as a float, and may lie a
// rounding above the time the author meant; it counts as passed within that rounding, so that a
// wait of six frames at 60 Hz ends on the sixth and not on the seventh.
inline double DelaySeconds(float seconds) {
    return static_cast<double>(seconds) * (1.0 - 1.2e-7);
}

struct Time {
    double time = 0.0;                  // scaled game time since start
    double unscaledTime = 0.0;          // game time ignoring the time scale
    double fixedTime = 0.0;             // time of the latest fixed step
    double timeSinceLevelLoad = 0.0;    // scaled, since the last single scene load
    double realtimeSinceStartup = 0.0;  // real time since the world began
    float deltaTime = 0.0f;             // scaled, capped at maximumDeltaTime
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1.0f;
    long frameCount = 0;
    bool inFixedStep = false;

    // deltaTime as game code sees it: the fixed step during FixedUpdate and physics reports.
    float delta() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
};

}  // namespace engine
