/*
 * Builds tweens out of a getter, a setter and a value to reach. The public functions choose what
 * is read and written and lead to Make, which creates the shared core, links it to the target,
 * hands it to the world's tween system and returns the handle. Closures over engine objects hold
 * weak references and test them on every call. No start value is read here: the getter runs when
 * the tween begins, so a tween built early starts from wherever its target is by then.
 */
#include "engine/tween/shortcuts.hpp"

#include <cmath>
#include <cstdlib>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tween_system.hpp"

namespace engine::tween {

namespace {

// `t` is the curve's progress, not time, and isn't clamped: from 2 to 4, an overshooting 1.1 gives
// 4.2.
float LerpFloat(const float& a, const float& b, float t) {
    return a + (b - a) * t;
}
Vector3 LerpVector(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
Color LerpColor(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t};
}

// Each Euler angle of the end moved by whole turns to lie within half a turn of the start.
Vector3 ShortestEuler(const Vector3& start, const Vector3& end) {
    Vector3 out = end;
    for (int i = 0; i < 3; ++i) {
        // fmod keeps the sign of the difference, so `d` lies within one turn either way and a
        // single correction is enough. From 350 to 10 it is -340, which becomes 20, and the tween
        // runs from 350 up to 370.
        float d = std::fmod(end[i] - start[i], 360.0f);
        if (d > 180.0f) d -= 360.0f;
        if (d < -180.0f) d += 360.0f;
        out[i] = start[i] + d;
    }
    return out;
}

template <class T>
Tweener<T> Make(World& world, Object* target, std::function<T()> get,
                std::function<void(const T&)> set, const T& end, float duration,
                typename detail::TweenerCore<T>::Lerp lerp) {
    TweenSystem* system = SystemOf(world);
    // The system's default is read once, here; changing it later leaves existing tweens as they
    // are.
    const Ease ease = system ? system->defaultEase : Ease::OutQuad;
    auto core = std::make_shared<detail::TweenerCore<T>>(&world, std::move(get), std::move(set),
                                                         end, duration, lerp, ease);
    // `hasTarget` tells a tween that never had a target from one whose target is gone, since both
    // hold an empty reference.
    if (target) {
        core->target = Ref<Object>(target);
        core->hasTarget = true;
    }
    if (system) system->Add(core);
    return Tweener<T>(core);
}

// The accessors are plain function pointers, so callers pass lambdas without captures and name T
// themselves. The closures check the transform on their own because a restart writes the start
// value without asking whether the target still exists, and SetTarget may link the tween to
// another object.
template <class T>
Tweener<T> OnTransform(Transform& target, T (*get)(Transform&), void (*set)(Transform&, const T&),
                       const T& end, float duration, typename detail::TweenerCore<T>::Lerp lerp) {
    Ref<Transform> ref(target);
    return Make<T>(
        target.world(), &target, [ref, get]() { return ref ? get(*ref) : T{}; },
        [ref, set](const T& v) {
            if (ref) set(*ref, v);
        },
        end, duration, lerp);
}

// A null object is logged and refused like one that isn't a component. Callers then return an
// empty handle, on which chained settings do nothing.
World* WorldOfComponent(Object* o, const char* what) {
    auto* c = dynamic_cast<Component*>(o);
    if (!c) {
        log::Error("{} needs a component as its target", what);
        return nullptr;
    }
    return &c->world();
}

Tweener<float> OneAxis(Transform& target, int axis, float end, float duration) {
    Ref<Transform> ref(target);
    return Make<float>(
        target.world(), &target, [ref, axis]() { return ref ? ref->position()[axis] : 0.0f; },
        [ref, axis](const float& v) {
            if (!ref) return;
            // The position is read afresh at each write and only one axis replaced, so a MoveX and
            // a MoveY can run on one transform together.
            Vector3 p = ref->position();
            p[axis] = v;
            ref->SetPosition(p);
        },
        end, duration, &LerpFloat);
}

}  // namespace

Tweener<Vector3> Move(Transform& target, const Vector3& end, float duration) {
    return OnTransform<Vector3>(
        target, [](Transform& t) { return t.position(); },
        [](Transform& t, const Vector3& v) { t.SetPosition(v); }, end, duration, &LerpVector);
}

Tweener<float> MoveX(Transform& target, float end, float duration) {
    return OneAxis(target, 0, end, duration);
}
Tweener<float> MoveY(Transform& target, float end, float duration) {
    return OneAxis(target, 1, end, duration);
}
Tweener<float> MoveZ(Transform& target, float end, float duration) {
    return OneAxis(target, 2, end, duration);
}

Tweener<Vector3> LocalMove(Transform& target, const Vector3& end, float duration) {
    return OnTransform<Vector3>(
        target, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, const Vector3& v) { t.SetLocalPosition(v); }, end, duration, &LerpVector);
}

Tweener<Vector3> Rotate(Transform& target, const Vector3& endEuler, float duration) {
    auto tw = OnTransform<Vector3>(
        target, [](Transform& t) { return t.eulerAngles(); },
        [](Transform& t, const Vector3& v) { t.SetEulerAngles(v); }, endEuler, duration,
        &LerpVector);
    // Startup applies this once the start is known, after any relative offset, so a relative turn
    // of 270 degrees becomes one of -90.
    static_cast<detail::TweenerCore<Vector3>&>(*tw.core()).fix = &ShortestEuler;
    return tw;
}

Tweener<Vector3> LocalRotate(Transform& target, const Vector3& endEuler, float duration) {
    auto tw = OnTransform<Vector3>(
        target, [](Transform& t) { return t.localEulerAngles(); },
        [](Transform& t, const Vector3& v) { t.SetLocalEulerAngles(v); }, endEuler, duration,
        &LerpVector);
    static_cast<detail::TweenerCore<Vector3>&>(*tw.core()).fix = &ShortestEuler;
    return tw;
}

Tweener<Vector3> Scale(Transform& target, const Vector3& end, float duration) {
    return OnTransform<Vector3>(
        target, [](Transform& t) { return t.localScale(); },
        [](Transform& t, const Vector3& v) { t.SetLocalScale(v); }, end, duration, &LerpVector);
}

Tweener<Vector3> Scale(Transform& target, float end, float duration) {
    return Scale(target, Vector3(end), duration);
}

Tweener<float> Fade(IAlphaTarget& target, float end, float duration) {
    auto* object = dynamic_cast<Object*>(&target);
    World* world = WorldOfComponent(object, "Fade");
    if (!world) return {};
    Ref<IAlphaTarget> ref(&target);
    return Make<float>(
        *world, object, [ref]() { return ref ? ref->GetAlpha() : 0.0f; },
        [ref](const float& a) {
            if (ref) ref->SetAlpha(a);
        },
        end, duration, &LerpFloat);
}

Tweener<float> Fade(IColorTarget& target, float end, float duration) {
    auto* object = dynamic_cast<Object*>(&target);
    World* world = WorldOfComponent(object, "Fade");
    if (!world) return {};
    Ref<IColorTarget> ref(&target);
    return Make<float>(
        *world, object, [ref]() { return ref ? ref->GetColor().a : 0.0f; },
        [ref](const float& a) {
            if (!ref) return;
            // Starts from the current colour, so red, green and blue changed elsewhere during the
            // fade are kept.
            Color c = ref->GetColor();
            c.a = a;
            ref->SetColor(c);
        },
        end, duration, &LerpFloat);
}

Tweener<Color> ToColor(IColorTarget& target, const Color& end, float duration) {
    auto* object = dynamic_cast<Object*>(&target);
    World* world = WorldOfComponent(object, "ToColor");
    if (!world) return {};
    Ref<IColorTarget> ref(&target);
    return Make<Color>(
        *world, object, [ref]() { return ref ? ref->GetColor() : Color{}; },
        [ref](const Color& c) {
            if (ref) ref->SetColor(c);
        },
        end, duration, &LerpColor);
}

Tweener<float> To(World& world, std::function<float()> getter, std::function<void(float)> setter,
                  float end, float duration) {
    // With no target linked, the tween goes on until it completes or is killed, whatever the
    // functions capture.
    return Make<float>(
        world, nullptr, std::move(getter), [setter](const float& v) { setter(v); }, end, duration,
        &LerpFloat);
}

Tweener<Vector3> To(World& world, std::function<Vector3()> getter,
                    std::function<void(const Vector3&)> setter, const Vector3& end,
                    float duration) {
    return Make<Vector3>(world, nullptr, std::move(getter), std::move(setter), end, duration,
                         &LerpVector);
}

Tweener<float> Float(World& world, float from, float to, float duration,
                     std::function<void(float)> onValue) {
    // From makes Startup take `from` as the start without calling the getter, which is passed only
    // because To needs one.
    return To(
               world, [from] { return from; }, std::move(onValue), to, duration)
        .From(from);
}

}  // namespace engine::tween
