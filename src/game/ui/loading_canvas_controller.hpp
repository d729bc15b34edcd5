#pragma once
// Every change of scene goes through LoadSceneAsync: a full-screen image fades in, the scene
// loads behind it, and the image fades out over the new scene. The fade counts real time, so a
// paused game (time scale 0) still fades. While it runs the overlay swallows every touch and
// further load requests are dropped: the first one wins. A scene that fails to load raises no
// change: the overlay clears over the old scene and the next request is taken. The controller
// lives on a canvas of the first scene and survives every load; a second one removes itself.

#include <memory>
#include <string>

#include "engine/core/action.hpp"
#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/graphic_raycaster.hpp"
#include "engine/ui/image.hpp"
#include "game/foundation/easings.hpp"

namespace engine {
class AsyncOperation;
}

class LoadingCanvasController : public engine::Behaviour {
public:
    // The one live controller of this world, or null.
    static LoadingCanvasController* instance();
    // The scene name, once a faded load has loaded it and before the overlay clears.
    static engine::Action<const std::string&> OnSceneChange;

    engine::Ref<engine::ui::GraphicRaycaster> raycaster;
    float fadingTime = 0.5f;
    Easings::Functions easingFunctionIn = Easings::Functions::Linear;
    Easings::Functions easingFunctionOut = Easings::Functions::Linear;
    engine::Ref<engine::ui::Image> fadingImage;
    engine::RoutineHandle fadeRoutine;

    // With a controller: its faded load. Without one: the scene loads at once.
    static void LoadSceneAsync(const std::string& sceneName,
                               engine::LoadSceneMode mode = engine::LoadSceneMode::Single);
    static void LoadScene(const std::string& sceneName,
                          engine::LoadSceneMode mode = engine::LoadSceneMode::Single);
    // Null when no scene of that name is loaded.
    static std::shared_ptr<engine::AsyncOperation> UnloadSceneAsync(const std::string& sceneName);

    // Dropped while a fade runs.
    void StartLoadingFade(const std::string& sceneName, engine::LoadSceneMode mode);
    bool fading() const { return fadeRoutine.running(); }

    void Awake() override;
    void OnDestroy() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("raycaster", raycaster);
        v.Field("fadingTime", fadingTime);
        v.Field("easingFunctionIn", easingFunctionIn);
        v.Field("easingFunctionOut", easingFunctionOut);
        v.Field("fadingImage", fadingImage);
    }

private:
    struct State {
        engine::Ref<LoadingCanvasController> instance;
    };
    engine::Routine Fade(std::string sceneName, engine::LoadSceneMode mode);
    void SetOverlayAlpha(float alpha);
    void SetRaycasterEnabled(bool enabled);
};
