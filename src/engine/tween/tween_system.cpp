/*
 * Keeps a world's tweens in one shared list and moves each running one by the time passed on its
 * own clock. Animate advances them first and sweeps the list afterwards, so nothing is erased
 * while callbacks may run. Group commands collect handles by tag and then act on them; the free
 * functions do the same through the world's system.
 */
#include "engine/tween/tween_system.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine::tween {

namespace {
// Per world: whether the missing system has been reported already.
struct MissingSystemNote {
    bool logged = false;
};
}  // namespace

TweenSystem* SystemOf(World& world) {
    if (auto* system = world.GetSystem<TweenSystem>()) return system;
    auto& note = world.Service<MissingSystemNote>();
    if (!note.logged) {
        note.logged = true;
        log::Warning("This world has no tween system: tweens will not move");
    }
    return nullptr;
}

TweenSystem::~TweenSystem() {
    // Handles elsewhere share these cores and can outlive the system, so each core is marked and
    // loses its pointer to the world.
    for (const auto& t : tweens_) {
        t->killed = true;
        t->world = nullptr;
    }
}

void TweenSystem::Add(std::shared_ptr<detail::TweenCore> core) {
    if (core) tweens_.push_back(std::move(core));
}

void TweenSystem::Animate(World&) {
    // Tweens made by callbacks during this pass join the list and first move on the next frame.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy, because a callback inside Goto may add a tween and reallocate the list, which
        // would leave a reference dangling.
        std::shared_ptr<detail::TweenCore> t = tweens_[i];
        if (t->killed || t->nested || !t->playing || t->complete) continue;
        if (t->TargetGone()) {
            t->killed = true;
            continue;
        }
        const double now = t->Now();
        // With lastClock 10.0, now 10.25 and elapsed 0.5, the tween goes to 0.75. A clock that
        // stands still gives 0 and leaves the tween where it is.
        const double delta = now - t->lastClock;
        t->lastClock = now;
        if (delta > 0.0) t->Goto(t->elapsed + delta);
    }
    // Dropped: killed and nested tweens, and finished or paused ones that nothing can reach
    // any more (no handle, no tag).
    std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenCore>& t) {
        if (t->killed || t->nested) return true;
        // A count of 1 means the list is the sole owner. A finished tween with a tag stays, since
        // Restart by tag can still find it.
        return t.use_count() == 1 && t->id.empty() && (t->complete || !t->playing);
    });
}

int TweenSystem::Play(const std::string& id) {
    int n = 0;
    // The loop runs over a separate vector of handles, so callbacks may change tweens_ meanwhile.
    // The count is of tweens matched, whether or not their state changed.
    for (Tween& t : TweensWithId(id)) {
        t.Play();
        ++n;
    }
    return n;
}

int TweenSystem::Restart(const std::string& id) {
    int n = 0;
    for (Tween& t : TweensWithId(id)) {
        t.Restart();
        ++n;
    }
    return n;
}

int TweenSystem::Pause(const std::string& id) {
    int n = 0;
    for (Tween& t : TweensWithId(id)) {
        t.Pause();
        ++n;
    }
    return n;
}

int TweenSystem::Kill(const std::string& id, bool complete) {
    int n = 0;
    for (Tween& t : TweensWithId(id)) {
        t.Kill(complete);
        ++n;
    }
    return n;
}

size_t TweenSystem::activeCount() const {
    return static_cast<size_t>(std::count_if(
        tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->killed && !t->nested; }));
}

std::vector<Tween> TweenSystem::TweensWithId(const std::string& id) const {
    std::vector<Tween> out;
    for (const auto& t : tweens_) {
        // The match is exact, and an empty id selects the untagged tweens.
        if (!t->killed && !t->nested && t->id == id) out.emplace_back(t);
    }
    return out;
}

int Play(World& world, const std::string& id) {
    TweenSystem* s = SystemOf(world);
    return s ? s->Play(id) : 0;
}

int Restart(World& world, const std::string& id) {
    TweenSystem* s = SystemOf(world);
    return s ? s->Restart(id) : 0;
}

int Pause(World& world, const std::string& id) {
    TweenSystem* s = SystemOf(world);
    return s ? s->Pause(id) : 0;
}

int Kill(World& world, const std::string& id, bool complete) {
    TweenSystem* s = SystemOf(world);
    return s ? s->Kill(id, complete) : 0;
}

}  // namespace engine::tween
