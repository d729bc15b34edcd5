/*
 * Turns encoded picture bytes into RGBA pixels and writes such pixels out as PNG. Loading from a
 * file reads the bytes and hands them to decoding, which refuses oversized input, damaged PNGs and
 * PNM data before stb_image unpacks anything. The variants with limits also bound the file's bytes
 * and check the header's dimensions first, then join the same path. Failure is reported as an
 * empty image plus an error text, to which the file loaders add the path.
 */
#include "engine/render/image.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/core/json.hpp"

namespace engine {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Reads four bytes, most significant first: 00 00 01 02 gives 258. Each byte is widened before
// shifting, since a high bit moved up by 24 would not fit a signed int.
std::uint32_t BigEndian(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The PNG checksum (ISO 3309) over a chunk's type and data.
std::uint32_t Crc32(const std::uint8_t* p, size_t n) {
    // Built once, on the first call. Entry i is the checksum effect of byte value i, so the loop
    // below handles a whole byte per step instead of eight single bits.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i)
        c = table[(c ^ p[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// stb_image reads past damaged checksums and stops before the end; a PNG is whole only when
// every chunk's checksum holds, up to its end chunk. "" when it is, else what is wrong.
std::string PngDamage(const std::uint8_t* data, size_t size) {
    // The caller has already matched the signature, so size is at least 8 and the unsigned
    // subtraction below cannot wrap.
    size_t at = sizeof kPngSignature;
    // Twelve bytes is the smallest chunk: length, type and checksum, four bytes each, with no
    // data.
    while (size - at >= 12) {
        const std::uint32_t length = BigEndian(data + at);
        // Compared by subtraction so that a huge length cannot overflow a sum. With 40 bytes left,
        // a length of 28 just fits and 29 is refused.
        if (length > size - at - 12) return "a chunk runs past the end of the file";
        if (Crc32(data + at + 4, length + 4) != BigEndian(data + at + 8 + length))
            return "a chunk's checksum does not match";
        // Tested after the checksum, so the end chunk must be intact as well. Bytes following it
        // are not looked at.
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return "";
        // A first chunk with 13 data bytes starts at 8 and moves the position to 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    return "the file ends before its last chunk";
}

}  // namespace

Image Image::Decode(const std::uint8_t* data, size_t size, std::string& error) {
    Image img;
    // stb_image takes the length as an int, so a larger size could not be passed on intact.
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = "picture too large";
        return img;
    }
    if (size >= sizeof kPngSignature &&
        std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
        if (std::string damage = PngDamage(data, size); !damage.empty()) {
            error = "a damaged PNG (" + damage + ")";
            return img;
        }
    }
    // stb_image fills a PNM picture from whatever data follows its header and does not look at
    // how much there was: a short one comes back with pixels nobody wrote. The game ships none.
    if (size >= 2 && data[0] == 'P' && (data[1] == '5' || data[1] == '6')) {
        error = "a PNM picture, which the game does not read";
        return img;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and does not describe the returned buffer.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = std::string("not a picture stb_image can read (") + (why ? why : "unknown") + ")";
        return img;
    }
    img.width = w;
    img.height = h;
    // Widening w first keeps the product out of int arithmetic. The pixels are copied, so
    // stb_image's buffer can be freed straight after.
    img.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return img;
}

// Reads only the header to learn the dimensions, and leaves the damage checks and decoding to the
// overload without a limit.
Image Image::Decode(const std::uint8_t* data, size_t size, size_t maxPixels, std::string& error) {
    if (size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = size == 0 ? "empty picture" : "picture too large";
        return {};
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) {
        const char* why = stbi_failure_reason();
        error = std::string("not a picture stb_image can read (") + (why ? why : "unknown") + ")";
        return {};
    }
    // Multiplied in 64 bits: 65536 x 65536 is 4294967296, which would wrap to 0 in 32 bits and
    // pass the limit.
    if (w <= 0 || h <= 0 || static_cast<unsigned long long>(w) * h > maxPixels) {
        error = "picture of " + std::to_string(w) + "x" + std::to_string(h) +
                " pixels is over the limit of " + std::to_string(maxPixels);
        return {};
    }
    return Decode(data, size, error);
}

Image Image::Load(const std::filesystem::path& file, const PictureLimits& limits,
                  std::string& error) {
    std::string bytes;
    // Exceptions from the bounded read end here, so callers see them as an error text like any
    // other failure.
    try {
        bytes = ReadBoundedFile(file, limits.maxBytes);
    } catch (const std::exception& e) {
        error = file.string() + ": " + e.what();
        return {};
    }
    Image img = Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                       limits.maxPixels, error);
    if (img.empty()) error = file.string() + ": " + error;
    return img;
}

Image Image::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return {};
    }
    // The extra parentheses around the first iterator stop this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    Image img = Decode(bytes.data(), bytes.size(), error);
    if (img.empty()) error = file.string() + ": " + error;
    return img;
}

// Rows are tightly packed, top first, so the stride handed to the writer is width * 4 bytes.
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
