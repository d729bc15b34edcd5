/*
 * Plays states made of keyed tracks and timed events on a game object and the objects below it.
 * OnEnable joins the world's AnimatorSystem and enters the first state; Advance then follows
 * triggers, moves the elapsed time on and has Evaluate set the pose and fire events. States are
 * entered through Enter, which resets the timing fields, rebuilds the bindings and raises serial_.
 * An event's call may enter another state in the middle of Evaluate, so serial_ is compared before
 * the old state is used further.
 */
#include "engine/anim/animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator_system.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine::anim {

namespace {

// A mark counts as reached a hair early, so rounding in added-up frame times does not put a key or
// event off by a frame. For a mark of 10 the threshold is 9.9999988; a mark of 0 has no slack.
bool Reached(double time, double mark) {
    return time >= mark * (1.0 - 1.2e-7);
}

// Per world: whether the missing system has been reported already.
struct MissingSystemNote {
    bool logged = false;
};

size_t ValuesNeeded(TrackProperty p) {
    switch (p) {
        case TrackProperty::LocalPosition:
        case TrackProperty::LocalScale:
            return 3;
        case TrackProperty::Color:
            return 4;
        default:
            return 1;
    }
}

bool ValuesFit(TrackProperty p, size_t n) {
    // A colour key may leave out alpha; ApplyPose then keeps the target's current alpha.
    if (p == TrackProperty::Color) return n == 3 || n == 4;
    return n == ValuesNeeded(p);
}

// The track's values at `t`: held before the first key and after the last, linear between.
std::vector<float> Sample(const AnimationTrack& track, double t, bool step) {
    // Needs at least one key and keys in time order; Awake sees to both.
    const auto& keys = track.keys;
    if (!Reached(t, keys.front().time)) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        // Stops at the first key not yet reached, so a and b enclose t. With keys 10 at 1 s and 20
        // at 3 s, t = 1.5 gives u = 0.25 and the value 12.5.
        if (Reached(t, keys[i].time)) continue;
        const Keyframe& a = keys[i - 1];
        const Keyframe& b = keys[i];
        // Colour keys of three and four values cannot be blended one to one, so the earlier key is
        // held, as on a step track.
        if (step || a.value.size() != b.value.size()) return a.value;
        const double span = static_cast<double>(b.time) - a.time;
        const float u = span > 0.0 ? static_cast<float>((t - a.time) / span) : 1.0f;
        std::vector<float> out(a.value.size());
        for (size_t k = 0; k < out.size(); ++k)
            out[k] = a.value[k] + (b.value[k] - a.value[k]) * u;
        return out;
    }
    return keys.back().value;
}

template <class I>
I* FindOn(GameObject& o) {
    for (size_t i = 0; i < o.componentCount(); ++i) {
        if (auto* found = dynamic_cast<I*>(o.componentAt(i))) return found;
    }
    return nullptr;
}

}  // namespace

void Animator::Awake() {
    // Bad tracks are reported once and left out; the rest of the clip plays.
    for (AnimatorState& state : states) {
        auto& tracks = state.clip.tracks;
        // The stable sort keeps keys of equal time in their given order. Sample takes the last of
        // them once that time is reached, which makes a sudden jump possible.
        std::erase_if(tracks, [&](AnimationTrack& t) {
            std::stable_sort(t.keys.begin(), t.keys.end(),
                             [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
            const bool ok =
                !t.keys.empty() && std::all_of(t.keys.begin(), t.keys.end(), [&](auto& k) {
                    return ValuesFit(t.property, k.value.size());
                });
            if (!ok) {
                log::Error("Animator on '{}': a track of state '{}' has keys without {} values",
                           gameObject().name(), state.name, ValuesNeeded(t.property));
            }
            return !ok;
        });
        // FireEvents stops at the first event not yet due, so the events must be in time order.
        std::stable_sort(
            state.clip.events.begin(), state.clip.events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    for (const AnimatorTransition& t : transitions) {
        // Only reported: the transition stays in the list, and Advance passes over it.
        if (FindState(t.to) < 0) {
            log::Error("Animator on '{}': trigger '{}' leads to unknown state '{}'",
                       gameObject().name(), t.trigger, t.to);
        }
    }
}

void Animator::OnEnable() {
    if (auto* system = world().GetSystem<AnimatorSystem>()) {
        system->Add(*this);
    } else {
        auto& note = world().Service<MissingSystemNote>();
        if (!note.logged) {
            note.logged = true;
            log::Warning("This world has no animator system: animators will not play");
        }
    }
    // Enabling starts afresh: triggers set while disabled are dropped, and the default state
    // begins again from its start.
    triggers_.clear();
    int first = defaultState.empty() ? 0 : FindState(defaultState);
    if (first < 0) {
        log::Error("Animator on '{}': unknown default state '{}'", gameObject().name(),
                   defaultState);
        first = 0;
    }
    // With no states yet, -1 stays and Advance enters one when states have been given.
    current_ = -1;
    if (!states.empty()) Enter(first);
}

void Animator::OnDisable() {
    if (auto* system = world().GetSystem<AnimatorSystem>()) system->Remove(*this);
}

void Animator::SetTrigger(const std::string& name) {
    // A set, so a trigger raised twice before use counts once. It waits until a transition takes
    // it, it is reset, or the animator is enabled again.
    triggers_.insert(name);
}
void Animator::ResetTrigger(const std::string& name) {
    triggers_.erase(name);
}

void Animator::Play(const std::string& state) {
    const int index = FindState(state);
    if (index < 0) {
        log::Error("Animator on '{}': no state '{}'", gameObject().name(), state);
        return;
    }
    // Naming the current state restarts it from the beginning.
    Enter(index);
}

const std::string& Animator::currentState() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string kNone;
    return current_ >= 0 ? states[static_cast<size_t>(current_)].name : kNone;
}

int Animator::FindState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

double Animator::Now() const {
    return unscaledTime ? world().time().unscaledTime : world().time().time;
}

void Animator::Enter(int index) {
    current_ = index;
    // Changes even when the same state is entered again, which comparing current_ would miss.
    ++serial_;
    elapsed_ = 0.0;
    cycle_ = 0;
    // Makes the next Advance show the state at time 0 and not add the time since the last frame.
    fresh_ = true;
    ended_ = false;
    fired_.assign(states[static_cast<size_t>(index)].clip.events.size(), false);
    lastClock_ = Now();
    Bind();
}

void Animator::Bind() {
    // Targets are looked up once per entry, so an object or component added later is not animated
    // until a state is entered again. A track whose target is missing is logged and left out.
    bound_.clear();
    const AnimatorState& state = states[static_cast<size_t>(current_)];
    for (size_t index = 0; index < state.clip.tracks.size(); ++index) {
        const AnimationTrack& track = state.clip.tracks[index];
        Bound b;
        // The track's own index is kept because skipped tracks shift the list: if tracks 0 and 2
        // bind, bound_[1] refers to track 2.
        b.track = index;
        Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
        if (!t) {
            log::Error("Animator on '{}': state '{}' animates '{}', which is not there",
                       gameObject().name(), state.name, track.path);
            continue;
        }
        b.transform = Ref<Transform>(t);
        GameObject& o = t->gameObject();
        if (track.property == TrackProperty::Enabled) {
            const TypeInfo* type = world().registry().Find(track.component);
            // An unknown component type skips the loop and ends in the error below.
            for (size_t i = 0; type && i < o.componentCount(); ++i) {
                if (type->matches && type->matches(*o.componentAt(i))) {
                    b.component = Ref<Component>(o.componentAt(i));
                    break;
                }
            }
            if (!b.component) {
                log::Error("Animator on '{}': no '{}' to switch on '{}'", gameObject().name(),
                           track.component, o.name());
                continue;
            }
        } else if (track.property == TrackProperty::Alpha ||
                   track.property == TrackProperty::Color) {
            // Both are kept for an alpha track: ApplyPose prefers the alpha target and otherwise
            // changes the alpha of the colour.
            if (track.property == TrackProperty::Alpha)
                b.alpha = Ref<IAlphaTarget>(FindOn<IAlphaTarget>(o));
            b.color = Ref<IColorTarget>(FindOn<IColorTarget>(o));
            if (!b.alpha && !b.color) {
                log::Error("Animator on '{}': '{}' has no graphic to colour", gameObject().name(),
                           o.name());
                continue;
            }
        }
        bound_.push_back(std::move(b));
    }
}

void Animator::Advance() {
    if (current_ < 0) {
        // States given after the animator was enabled: begin with the default one.
        if (states.empty()) return;
        const int first = defaultState.empty() ? 0 : FindState(defaultState);
        Enter(first < 0 ? 0 : first);
    }
    const double now = Now();
    const double delta = now - lastClock_;
    lastClock_ = now;
    // A trigger that a transition from here uses takes it on.
    for (const AnimatorTransition& t : transitions) {
        // An empty `from` matches whatever state is current. The first usable transition in list
        // order wins, and one is taken per call; other raised triggers wait for the next Advance.
        if (!t.from.empty() && t.from != currentState()) continue;
        if (!triggers_.count(t.trigger)) continue;
        const int to = FindState(t.to);
        if (to < 0) continue;
        triggers_.erase(t.trigger);
        Enter(to);
        break;
    }
    if (fresh_) {
        fresh_ = false;
    } else {
        elapsed_ += delta * states[static_cast<size_t>(current_)].speed;
    }
    Evaluate();
}

void Animator::Evaluate() {
    const long serial = serial_;
    const AnimatorState& state = states[static_cast<size_t>(current_)];
    const double length = state.clip.length;
    double position = std::min(elapsed_, std::max(0.0, length));
    if (state.clip.loop && length > 0.0) {
        // k counts the finished rounds. With length 2, elapsed 5 and cycle_ 1, k is 2: the events
        // left in the second round fire, the flags are cleared, and the third round stands at
        // position 1.
        long k = static_cast<long>(std::floor(elapsed_ / length));
        // A round may end a hair early by Reached, which would make the position slightly
        // negative; the max below holds it at 0.
        if (Reached(elapsed_, static_cast<double>(k + 1) * length)) ++k;
        // After a very long jump only the latest finished round is caught up, not thousands of
        // them. Shorter jumps fire the events of every round passed.
        if (k - cycle_ > 10000) cycle_ = k - 1;
        while (cycle_ < k) {
            if (!FireEvents(length)) return;
            ++cycle_;
            std::fill(fired_.begin(), fired_.end(), false);
        }
        position = std::max(0.0, elapsed_ - static_cast<double>(k) * length);
    }
    // The pose comes before the events, so what they call finds the object already in place.
    ApplyPose(position);
    // FireEvents notices a state entered during its own calls. The second comparison also covers
    // one entered while ApplyPose was switching objects or components.
    if (!FireEvents(position) || serial != serial_) return;
    if (!state.clip.loop && !ended_ && Reached(elapsed_, length)) {
        // The end is handled once; a state without a `next` then holds its last pose.
        ended_ = true;
        if (!state.next.empty()) {
            const int next = FindState(state.next);
            if (next >= 0) {
                // Time beyond the end is not carried over: the next state starts at 0 and is first
                // posed by the next Advance.
                Enter(next);
            } else {
                log::Error("Animator on '{}': state '{}' goes on to unknown state '{}'",
                           gameObject().name(), state.name, state.next);
            }
        }
    }
}

bool Animator::FireEvents(double position) {
    const long serial = serial_;
    const auto& events = states[static_cast<size_t>(current_)].clip.events;
    for (size_t i = 0; i < events.size(); ++i) {
        if (fired_[i]) continue;
        if (!Reached(position, events[i].time)) break;
        // Marked before the call, because a call that enters a state refills fired_, and marking
        // afterwards would hit the new state's flags.
        fired_[i] = true;
        events[i].call.Invoke();
        if (serial != serial_) return false;  // an event moved the animator on
    }
    return true;
}

void Animator::ApplyPose(double position) {
    const auto& tracks = states[static_cast<size_t>(current_)].clip.tracks;
    for (const Bound& b : bound_) {
        // Bindings date from the last Enter, so the index and the transform are checked again on
        // use.
        if (b.track >= tracks.size()) continue;
        const AnimationTrack& track = tracks[b.track];
        Transform* t = b.transform.get();
        if (!t) continue;
        // On and off cannot be blended, so these tracks hold the last key reached; any value but 0
        // means on.
        const bool step =
            track.property == TrackProperty::Enabled || track.property == TrackProperty::Active;
        const std::vector<float> v = Sample(track, position, step);
        switch (track.property) {
            case TrackProperty::LocalPosition:
                t->SetLocalPosition(Vector3(v[0], v[1], v[2]));
                break;
            case TrackProperty::LocalScale:
                t->SetLocalScale(Vector3(v[0], v[1], v[2]));
                break;
            case TrackProperty::Alpha:
                if (b.alpha) {
                    b.alpha->SetAlpha(v[0]);
                } else if (b.color) {
                    Color c = b.color->GetColor();
                    c.a = v[0];
                    b.color->SetColor(c);
                }
                break;
            case TrackProperty::Color:
                if (b.color) {
                    Color c = b.color->GetColor();
                    c = Color{v[0], v[1], v[2], v.size() > 3 ? v[3] : c.a};
                    b.color->SetColor(c);
                }
                break;
            case TrackProperty::Enabled:
                if (Component* c = b.component.get()) {
                    // Switched only on a change, not again on each call while the value holds.
                    if (c->enabled() != (v[0] != 0.0f)) c->SetEnabled(v[0] != 0.0f);
                }
                break;
            case TrackProperty::Active:
                if (t->gameObject().activeSelf() != (v[0] != 0.0f)) {
                    t->gameObject().SetActive(v[0] != 0.0f);
                }
                break;
        }
    }
}

}  // namespace engine::anim
