#pragma once
// A TrueType font baked by stb_truetype into one coverage atlas per pixel size (printable ASCII),
// and the layout of a line of text with it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/mathf.hpp"

namespace engine {

class Font {
public:
    struct Atlas {
        int pixelHeight = 0;
        int width = 0, height = 0;
        std::vector<std::uint8_t> coverage;  // one byte a pixel, top row first
        float ascent = 0.0f;                 // pixels above the baseline
        float descent = 0.0f;                // pixels below it (positive)
        std::vector<std::uint8_t> glyphs;    // stbtt_bakedchar data, kept opaque here
    };
    // One glyph placed on screen: pixel rectangle (top-left origin) and atlas coordinates.
    struct Quad {
        float x0, y0, x1, y1;
        float s0, t0, s1, t1;
    };

    // False, with the reason in `error`, when the file cannot be read or is not a font.
    bool Load(const std::filesystem::path& file, std::string& error);
    bool loaded() const { return !data_.empty(); }

    // Baked on first use; sizes are clamped to 4..256 pixels. Null when no font is loaded.
    const Atlas* AtlasFor(int pixelHeight);
    // Glyph quads of a line starting at the pen (x, baseline); characters outside printable
    // ASCII are skipped. Returns the width of the line.
    float Layout(const Atlas& atlas, std::string_view text, float x, float baseline,
                 std::vector<Quad>* out) const;

private:
    std::vector<std::uint8_t> data_;
    std::map<int, std::unique_ptr<Atlas>> atlases_;
};

}  // namespace engine
