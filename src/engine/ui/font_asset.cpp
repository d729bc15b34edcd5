#include "engine/ui/font_asset.hpp"

#include "engine/core/asset_database.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine::ui {

namespace {
// The game's font, shared by all text that names none.
struct DefaultFont {
    Font font;
    bool tried = false;
};
}  // namespace

Font* FontAsset::Get(World& world) {
    if (!tried_) {
        tried_ = true;
        const std::string normalized = AssetDatabase::Normalize(file);
        std::string error;
        if (normalized.empty()) {
            log::Error("font \"{}\" is not a path inside the assets folder", file);
        } else if (!font_.Load(world.options().assetsRoot / normalized, error)) {
            log::Error("{}", error);
        }
    }
    return font_.loaded() ? &font_ : nullptr;
}

Font* FontAsset::Default(World& world) {
    DefaultFont& d = world.Service<DefaultFont>();
    if (!d.tried) {
        d.tried = true;
        // The game ships its font; a desktop without the assets copy still has the system's.
        const std::filesystem::path candidates[] = {
            world.options().assetsRoot / "fonts" / "DejaVuSans.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        };
        std::string error;
        for (const auto& file : candidates) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            if (d.font.Load(file, error)) break;
        }
        if (!d.font.loaded())
            log::Error("no font for canvas text{}{}", error.empty() ? "" : ": ", error);
    }
    return d.font.loaded() ? &d.font : nullptr;
}

}  // namespace engine::ui
