#pragma once
// A picture for the screens, such as a skin's icon or a button's face: an image file under the
// assets folder, or a picture made at run time (a download), drawn from memory.
//
//   {"type": "Sprite", "texture": "skins/icons/red.png"}

#include <memory>
#include <string>

#include "engine/core/asset.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"
#include "engine/render/image.hpp"

namespace engine {

class Sprite : public Asset {
public:
    std::string texture;
    // Set instead of `texture` for a picture that exists only in memory.
    std::shared_ptr<const Image> picture;
    // The part of the picture shown, in pixels from its lower-left corner, and the point the
    // sprite is placed by, as a share of that part. Only pictures in memory carry them.
    Vector2 rectMin{0.0f}, rectSize{0.0f};
    Vector2 pivot{0.5f};

    // A sprite showing the whole of `image`, placed by its centre.
    static std::shared_ptr<Sprite> FromPicture(std::shared_ptr<const Image> image) {
        auto s = std::make_shared<Sprite>();
        if (image) s->rectSize = Vector2(image->width, image->height);
        s->picture = std::move(image);
        return s;
    }

    std::string KindName() const override { return "Sprite"; }

    template <class V>
    void Reflect(V& v) {
        v.Field("texture", texture);
    }
};

}  // namespace engine
