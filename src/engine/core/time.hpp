#pragma once
// The world's clocks. Game time is scaled and capped; real time is not. Inside a fixed step,
// deltaTime reads the fixed step.

namespace engine {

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
