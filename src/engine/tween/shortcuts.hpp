#pragma once
// Ready-made tweens of transforms, graphics and plain values. Each starts playing at once (on the
// next frame) unless paused or put into a sequence, and ends silently when its target is
// destroyed. Durations are in seconds; the ease is the library default unless set.
//
//   tween::Move(pillar, {0, -2, 0}, 3).SetRelative();
//   tween::Rotate(hammer, {0, y0, z0 + 60}, 1).SetEase(tween::Ease::OutBack);
//   tween::Fade(canvasGroup, 0, 0.4f).OnComplete([this] { world().Destroy(gameObject()); });

#include <functional>

#include "engine/core/transform.hpp"
#include "engine/tween/color_target.hpp"
#include "engine/tween/tween.hpp"

namespace engine::tween {

// World position, or one axis of it.
Tweener<Vector3> Move(Transform& target, const Vector3& end, float duration);
Tweener<float> MoveX(Transform& target, float end, float duration);
Tweener<float> MoveY(Transform& target, float end, float duration);
Tweener<float> MoveZ(Transform& target, float end, float duration);
Tweener<Vector3> LocalMove(Transform& target, const Vector3& end, float duration);

// World (or local) orientation to Euler angles in degrees, each angle the shortest way round.
Tweener<Vector3> Rotate(Transform& target, const Vector3& endEuler, float duration);
Tweener<Vector3> LocalRotate(Transform& target, const Vector3& endEuler, float duration);

// Local scale; the float form scales all three axes alike.
Tweener<Vector3> Scale(Transform& target, const Vector3& end, float duration);
Tweener<Vector3> Scale(Transform& target, float end, float duration);

// Opacity of a graphic (its colour's alpha) or of an alpha target such as a canvas group. The
// target must be a component, whose world drives the tween.
Tweener<float> Fade(IAlphaTarget& target, float end, float duration);
Tweener<float> Fade(IColorTarget& target, float end, float duration);
Tweener<Color> ToColor(IColorTarget& target, const Color& end, float duration);

// Any value read and written through functions; link it to an object with SetTarget.
Tweener<float> To(World& world, std::function<float()> getter, std::function<void(float)> setter,
                  float end, float duration);
Tweener<Vector3> To(World& world, std::function<Vector3()> getter,
                    std::function<void(const Vector3&)> setter, const Vector3& end, float duration);
// A value from `from` to `to`, handed to `onValue` each frame.
Tweener<float> Float(World& world, float from, float to, float duration,
                     std::function<void(float)> onValue);

}  // namespace engine::tween
