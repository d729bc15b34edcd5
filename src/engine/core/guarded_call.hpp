#pragma once
// Runs one hook of a component; a hook that throws is logged with the component and its object,
// and the frame goes on.

#include <exception>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace engine {

template <class F>
void GuardedCall(const Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log::Error("{} of {} on '{}' failed: {}", hook, c.KindName(), c.gameObject().name(),
                   e.what());
    } catch (...) {
        log::Error("{} of {} on '{}' failed", hook, c.KindName(), c.gameObject().name());
    }
}

}  // namespace engine
