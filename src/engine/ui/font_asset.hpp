#pragma once
// A font for canvas text: a TrueType file under the assets folder, opened on first use.
//
//   {"type": "Font", "file": "fonts/DejaVuSans.ttf"}
//
// Text without a font uses the game's own (assets/fonts/DejaVuSans.ttf, else the system's copy).

#include <string>

#include "engine/core/asset.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/font.hpp"

namespace engine {
class World;
}

namespace engine::ui {

class FontAsset : public Asset {
public:
    std::string file;

    std::string KindName() const override { return "Font"; }

    // The opened font, or null when the file cannot be read (logged once).
    Font* Get(World& world);
    // The world's default font, or null when there is none (logged once).
    static Font* Default(World& world);

    template <class V>
    void Reflect(V& v) {
        v.Field("file", file);
    }

private:
    Font font_;
    bool tried_ = false;
};

}  // namespace engine::ui
