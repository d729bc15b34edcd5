/*
 * Opens fonts on first request and keeps the outcome, success or failure, for later calls. Get
 * serves one asset's file, while Default serves a font held as a service of the world.
 */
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
        // Set before loading, so a failed file is neither retried nor logged again; changing the
        // file name after the first call has no effect.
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
        std::string error;
        d.font.LoadDefault(world.options().assetsRoot, error);
        if (!d.font.loaded())
            log::Error("no font for canvas text{}{}", error.empty() ? "" : ": ", error);
    }
    return d.font.loaded() ? &d.font : nullptr;
}

}  // namespace engine::ui
