#pragma once
// Pictures in memory as 8-bit RGBA rows, top row first; decoded with stb_image (PNG, JPEG and the
// other formats it reads) and written as PNG with stb_image_write.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/picture_limits.hpp"

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4

    bool empty() const { return width <= 0 || height <= 0; }
    // Channel values of one pixel, (0, 0) being the top-left corner.
    const std::uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }

    // Empty, with the reason in `error`, when the file is missing or not a picture. A PNG is
    // a picture only when it is whole: every chunk's checksum holds.
    static Image Load(const std::filesystem::path& file, std::string& error);
    // The same for a picture the game loads: refused, before it is decoded, over the limits.
    // The reason names the file.
    static Image Load(const std::filesystem::path& file, const PictureLimits& limits,
                      std::string& error);
    static Image Decode(const std::uint8_t* data, size_t size, std::string& error);
    // The same, refusing before decoding a picture of more than `maxPixels` pixels, so that a
    // small file that claims a huge picture allocates nothing.
    static Image Decode(const std::uint8_t* data, size_t size, size_t maxPixels,
                        std::string& error);
    // Creates the folder when needed. False, with the reason in `error`, when it cannot be written.
    bool WritePng(const std::filesystem::path& file, std::string& error) const;
};

}  // namespace engine
