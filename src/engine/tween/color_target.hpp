#pragma once
// What fades and colour tweens (and the animator's alpha and colour tracks) act on. The UI and
// the renderer implement these on their components (an image, a canvas group, a renderer), so
// that animation code needs none of them:
//
//   class Image : public engine::Behaviour, public engine::IColorTarget { ... };
//   engine::Ref<engine::IColorTarget> graphic = image;   // weak, like any Ref

#include "engine/math/mathf.hpp"

namespace engine {

// Something drawn in a colour.
class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& color) = 0;
};

// Something with an opacity of its own but no colour, such as a group of UI elements.
class IAlphaTarget {
public:
    virtual ~IAlphaTarget() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace engine
