#pragma once
// Puts a screen or panel on the back-key stack while it is enabled; what back does there is
// authored in onBackAction.

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/reflect.hpp"
#include "game/ui/back_manager.hpp"
#include "game/ui/i_back_action.hpp"

class BackActionListener : public engine::Behaviour, public IBackAction {
public:
    engine::Event<> onBackAction;

    void OnEnable() override;
    void OnDisable() override;
    void OnBackAction() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("onBackAction", onBackAction);
        v.Operation("OnBackAction", &BackActionListener::OnBackAction);
    }

private:
    // The manager it registered with; gone when the app shuts down first.
    engine::Ref<BackManager> manager_;
};
