#pragma once
// The animator: authored states, each playing one clip, switched by triggers. A clip holds
// tracks (local position, local scale, alpha, colour, enabled, active) keyed over time and
// animation events that call bound operations at given times. The AnimatorSystem advances every
// enabled animator in the Animate step of the frame; in a world without it animators hold still.
//
//   {"type": "Animator", "defaultState": "Hidden",
//    "states": [
//      {"name": "Hidden"},
//      {"name": "Appear", "next": "Shown", "clip": {"length": 0.5,
//        "tracks": [{"path": "Panel", "property": "LocalScale",
//                    "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 1, 1]}]},
//                   {"property": "Enabled", "component": "Canvas", "keys": [{"time": 0, "value":
//                   [1]}]}],
//        "events": [{"time": 0.5, "call": [{"target": "@root", "component": "Ads", "method":
//        "OnShown"}]}]}},
//      {"name": "Shown"}],
//    "transitions": [{"trigger": "Appear", "to": "Appear"}]}
//
// Timing follows the tweening library: state time is kept in double, loops are placed by
// subtraction, a key or event time counts as reached within a float's rounding, and each event
// fires exactly once per pass of its clip. A state entered during a frame shows its time 0 pose
// (and fires its time 0 events) on the animator's next update and advances from the one after.

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/tween/color_target.hpp"

namespace engine::anim {

// What a track drives. Position and scale take 3 values, alpha 1, colour 4 (or 3, leaving the
// alpha), enabled and active 1 (non-zero is on; they step from key to key).
enum class TrackProperty { LocalPosition, LocalScale, Alpha, Color, Enabled, Active };

struct Keyframe {
    float time = 0.0f;
    std::vector<float> value;
    template <class V>
    void Reflect(V& v) {
        v.Field("time", time);
        v.Field("value", value);
    }
};

struct AnimationTrack {
    // Child path from the animator's object ("Panel/Badge"); empty for the object itself.
    std::string path;
    TrackProperty property = TrackProperty::LocalPosition;
    // For Enabled: the registered type name of the component switched.
    std::string component;
    std::vector<Keyframe> keys;  // in time order; values are interpolated linearly
    template <class V>
    void Reflect(V& v) {
        v.Field("path", path);
        v.Field("property", property);
        v.Field("component", component);
        v.Field("keys", keys);
    }
};

struct AnimationEvent {
    float time = 0.0f;
    Event<> call;
    template <class V>
    void Reflect(V& v) {
        v.Field("time", time);
        v.Field("call", call);
    }
};

struct AnimationClip {
    float length = 0.0f;  // seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
    template <class V>
    void Reflect(V& v) {
        v.Field("length", length);
        v.Field("loop", loop);
        v.Field("tracks", tracks);
        v.Field("events", events);
    }
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1.0f;
    // Entered when a clip that does not loop reaches its end; empty to stay.
    std::string next;
    template <class V>
    void Reflect(V& v) {
        v.Field("name", name);
        v.Field("clip", clip);
        v.Field("speed", speed);
        v.Field("next", next);
    }
};

struct AnimatorTransition {
    std::string from;  // a state name; empty for any state
    std::string trigger;
    std::string to;
    template <class V>
    void Reflect(V& v) {
        v.Field("from", from);
        v.Field("trigger", trigger);
        v.Field("to", to);
    }
};

class Animator : public Behaviour {
public:
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;   // the first state when empty
    bool unscaledTime = false;  // follow time that ignores the time scale

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // A trigger stays set until a transition from the current state uses it, or until reset.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) > 0; }
    // Enters a state at once, from its start. An unknown name is logged and ignored.
    void Play(const std::string& state);

    // Empty when the animator has no states.
    const std::string& currentState() const;
    bool IsInState(const std::string& name) const { return currentState() == name; }
    // Seconds since the current state was entered, speed applied.
    double stateTime() const { return elapsed_; }

    // Called by the AnimatorSystem each frame.
    void Advance();

    template <class V>
    void Reflect(V& v) {
        v.Field("states", states);
        v.Field("transitions", transitions);
        v.Field("defaultState", defaultState);
        v.Field("unscaledTime", unscaledTime);
        v.Operation("SetTrigger", &Animator::SetTrigger);
        v.Operation("ResetTrigger", &Animator::ResetTrigger);
        v.Operation("Play", &Animator::Play);
    }

private:
    struct Bound {
        size_t track = 0;  // index in the current clip's tracks
        Ref<Transform> transform;
        Ref<Component> component;
        Ref<IAlphaTarget> alpha;
        Ref<IColorTarget> color;
    };

    int FindState(const std::string& name) const;
    void Enter(int index);
    void Bind();
    void Evaluate();
    void ApplyPose(double position);
    // Fires the events of this pass up to `position`; false when an event changed the state.
    bool FireEvents(double position);
    double Now() const;

    std::set<std::string> triggers_;
    int current_ = -1;
    long serial_ = 0;  // counts state entries, so that events can tell the state moved on
    double elapsed_ = 0.0;
    long cycle_ = 0;
    bool fresh_ = false;  // entered since the last update: show time 0 first
    bool ended_ = false;
    std::vector<bool> fired_;
    std::vector<Bound> bound_;
    double lastClock_ = 0.0;
};

}  // namespace engine::anim

template <>
struct engine::EnumNames<engine::anim::TrackProperty> {
    using P = engine::anim::TrackProperty;
    using Entry = std::pair<std::string_view, P>;
    static constexpr std::array names{Entry{"LocalPosition", P::LocalPosition},
                                      Entry{"LocalScale", P::LocalScale},
                                      Entry{"Alpha", P::Alpha},
                                      Entry{"Color", P::Color},
                                      Entry{"Enabled", P::Enabled},
                                      Entry{"Active", P::Active}};
};
