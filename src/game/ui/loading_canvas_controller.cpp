/*
 * Runs a scene change as one coroutine: fade an overlay in, load, fade out. Awake claims a slot in
 * a world service and OnDestroy frees it; LoadSceneAsync looks the controller up there and loads
 * directly when the slot is empty. The fadeRoutine handle acts as the lock: it is set when a fade
 * starts and cleared as its last step, and fade requests in between are refused. LoadScene and
 * UnloadSceneAsync bypass both the overlay and the lock.
 */
#include "game/ui/loading_canvas_controller.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

engine::Action<const std::string&> LoadingCanvasController::OnSceneChange;

LoadingCanvasController* LoadingCanvasController::instance() {
    engine::World* world = engine::World::Current();
    return world ? world->Service<State>().instance.get() : nullptr;
}

void LoadingCanvasController::Awake() {
    State& state = world().Service<State>();
    if (state.instance && state.instance.get() != this) {
        engine::log::Warning(
            "Trying to instantiate new Loading Canvas Controller, this shouldn't happend!");
        // Returning here leaves the registered controller in its slot; the duplicate sets up
        // nothing of its own.
        world().Destroy(gameObject());
        return;
    }
    state.instance = engine::Ref<LoadingCanvasController>(this);
    world().DontDestroyOnLoad(gameObject());
    SetOverlayAlpha(0.0f);
    SetRaycasterEnabled(false);
    fadeRoutine = {};
}

void LoadingCanvasController::OnDestroy() {
    State& state = world().Service<State>();
    // A duplicate destroyed by Awake must not empty the slot, so only its holder clears it.
    if (state.instance.get() == this) state.instance.reset();
}

void LoadingCanvasController::LoadSceneAsync(const std::string& sceneName,
                                             engine::LoadSceneMode mode) {
    if (LoadingCanvasController* controller = instance()) {
        controller->StartLoadingFade(sceneName, mode);
    } else {
        LoadScene(sceneName, mode);
    }
}

void LoadingCanvasController::LoadScene(const std::string& sceneName, engine::LoadSceneMode mode) {
    engine::World* world = engine::World::Current();
    if (!world) {
        engine::log::Error("cannot load scene {}: no world is running", sceneName);
        return;
    }
    static_cast<void>(world->LoadScene(sceneName, mode));  // a bad scene is logged by the loader
}

std::shared_ptr<engine::AsyncOperation> LoadingCanvasController::UnloadSceneAsync(
    const std::string& sceneName) {
    engine::World* world = engine::World::Current();
    return world ? world->UnloadSceneAsync(sceneName) : nullptr;
}

void LoadingCanvasController::StartLoadingFade(const std::string& sceneName,
                                               engine::LoadSceneMode mode) {
    if (fading()) return;
    if (!isActiveAndEnabled()) {
        // A switched-off canvas cannot fade; the game still has to move on.
        LoadScene(sceneName, mode);
        return;
    }
    fadeRoutine = StartRoutine(Fade(sceneName, mode));
}

// The name is taken by value because the coroutine outlives the call that started it, and a
// reference could dangle across the frames it waits.
engine::Routine LoadingCanvasController::Fade(std::string sceneName, engine::LoadSceneMode mode) {
    SetRaycasterEnabled(true);
    float t = 0.0f;
    // With fadingTime 0.5 and linear easing, t = 0.125 gives alpha 0.25. A fadingTime of 0 skips
    // the loop, so the division never sees zero.
    while (t < fadingTime) {
        SetOverlayAlpha(Easings::Interpolate(t / fadingTime, easingFunctionIn));
        co_await engine::NextFrame{};
        t += world().time().unscaledDeltaTime;
    }
    // The loop ends without drawing its final value, so full cover is set here before loading
    // begins.
    SetOverlayAlpha(1.0f);
    const std::shared_ptr<engine::AsyncOperation> load = world().LoadSceneAsync(sceneName, mode);
    while (load && !load->isDone())
        co_await engine::NextFrame{};
    // A scene that failed to load (the loader has logged why) changed nothing: the overlay
    // clears over the old scene and nobody is told of a change.
    const bool loaded = load && load->error().empty();
    // The fade still holds the lock here, so a handler that asks for another faded load is
    // refused.
    if (loaded && !OnSceneChange.empty()) OnSceneChange.Raise(sceneName);
    t = 0.0f;
    while (t < fadingTime) {
        SetOverlayAlpha(1.0f - Easings::Interpolate(t / fadingTime, easingFunctionOut));
        co_await engine::NextFrame{};
        t += world().time().unscaledDeltaTime;
    }
    SetOverlayAlpha(0.0f);
    SetRaycasterEnabled(false);
    fadeRoutine = {};
}

void LoadingCanvasController::SetOverlayAlpha(float alpha) {
    if (engine::ui::Image* image = fadingImage.get()) image->color.a = alpha;
}

void LoadingCanvasController::SetRaycasterEnabled(bool enabled) {
    if (engine::ui::GraphicRaycaster* r = raycaster.get()) r->SetEnabled(enabled);
}
