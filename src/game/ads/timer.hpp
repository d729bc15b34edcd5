#pragma once
// When the last advert was shown, in game time, and whether enough has passed since.

class Timer {
public:
    explicit Timer(float delay) : delay(delay) {}

    // Remembers the current frame time.
    void Update();
    // Logs the seconds since the last Update ("Since LastAd: 12.5") and answers whether more
    // than `delay` have passed.
    bool IsReady() const;

    float time = 0.0f;
    float delay;
};
