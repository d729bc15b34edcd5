#pragma once
// Starts the social network's SDK and tells it the app was opened, on creation and on every
// resume; it keeps its object across scene loads. Placed in a scene by authoring.

#include "engine/core/component.hpp"

class SocialSdkController : public engine::Behaviour {
public:
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    template <class V>
    void Reflect(V&) {}

private:
    void InitOrActivate();
};
