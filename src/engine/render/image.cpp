/*
 * Turns encoded picture bytes into rows of four bytes a pixel, and writes such rows out as PNG.
 * Load reads a file whole and hands it to the plain Decode; the overload with `maxPixels` checks
 * length and header first, then calls the same Decode. A failed read comes back as an empty Image
 * with the reason in `error`, which success leaves untouched.
 */
#include "engine/render/image.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace engine {

Image Image::Decode(const std::uint8_t* data, size_t size, std::string& error) {
    Image img;
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image expand or convert every format to RGBA; `channels` only receives
    // the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = std::string("not a picture stb_image can read (") + (why ? why : "unknown") + ")";
        return img;
    }
    img.width = w;
    img.height = h;
    // Widening `w` first does the whole product in size_t. A 2x3 picture copies 24 bytes.
    img.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return img;
}

Image Image::Decode(const std::uint8_t* data, size_t size, size_t maxPixels, std::string& error) {
    if (size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = size == 0 ? "empty picture" : "picture too large";
        return {};
    }
    int w = 0, h = 0, channels = 0;
    // Reads the dimensions without decoding the pixels, so the limit below applies before their
    // buffer exists.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) {
        const char* why = stbi_failure_reason();
        error = std::string("not a picture stb_image can read (") + (why ? why : "unknown") + ")";
        return {};
    }
    // The product needs 64 bits: 65536x65536 is 2^32, which would overflow an int and could slip
    // under the limit.
    if (w <= 0 || h <= 0 || static_cast<unsigned long long>(w) * h > maxPixels) {
        error = "picture of " + std::to_string(w) + "x" + std::to_string(h) +
                " pixels is over the limit of " + std::to_string(maxPixels);
        return {};
    }
    return Decode(data, size, error);
}

Image Image::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return {};
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    Image img = Decode(bytes.data(), bytes.size(), error);
    if (img.empty()) error = file.string() + ": " + error;
    return img;
}

bool Image::WritePng(const std::filesystem::path& file, std::string& error) const {
    if (empty()) {
        error = "no picture to write";
        return false;
    }
    // Into an existing folder only: a mistyped path must not leave folders behind.
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace engine
