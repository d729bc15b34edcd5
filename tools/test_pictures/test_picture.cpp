/*
 * Turns raw RGBA pixels into PNG bytes held in a string, with a flat-shade helper that feeds the
 * same encoder.
 */
#include "test_picture.hpp"

#include <stb_image_write.h>

namespace test_pictures {

std::string EncodePng(int width, int height, const std::vector<unsigned char>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return {};
    std::string out;
    // stb passes the encoded bytes to this callback, which appends them to the string behind ctx.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
        },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

std::string FlatPng(int width, int height, unsigned char level) {
    // Checked before the multiplication, since a negative size cast to size_t would ask for a huge
    // buffer.
    if (width <= 0 || height <= 0) return {};
    return EncodePng(width, height,
                     std::vector<unsigned char>(static_cast<size_t>(width) * height * 4, level));
}

}  // namespace test_pictures
