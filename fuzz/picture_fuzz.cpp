// Pictures (textures, icons, house adverts): a decoded picture within the limits or one reason,
// never a crash, and never an allocation for a picture the header only claims.

#include "engine/core/picture_limits.hpp"
#include "engine/render/image.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Folder folder;
    // Small enough that a refused claim shows as a reason, not as memory.
    const engine::PictureLimits limits{.maxBytes = 1u << 16, .maxPixels = 1u << 16};
    std::string error;
    const engine::Image decoded = engine::Image::Decode(data, size, limits.maxPixels, error);
    if (decoded.empty() == error.empty()) __builtin_trap();
    if (!decoded.empty() &&
        decoded.rgba.size() != static_cast<size_t>(decoded.width) * decoded.height * 4)
        __builtin_trap();
    // The way the game reads a texture file.
    folder.Write("fuzz.png", fuzz::Text(data, size));
    error.clear();
    const engine::Image loaded = engine::Image::Load(folder.root() / "fuzz.png", limits, error);
    if (loaded.empty() == error.empty() || loaded.rgba != decoded.rgba) __builtin_trap();
    return 0;
}
