#pragma once
// A TrueType font packed by stb_truetype into one coverage atlas per pixel size, and the layout of
// a line of UTF-8 text with it. An atlas holds printable ASCII, Latin-1, Latin Extended-A,
// Cyrillic and the common punctuation (dashes, quotes, ellipsis); other characters are skipped.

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
    struct Range {
        char32_t first = 0;
        int count = 0;
        int offset = 0;  // index of its first glyph in `glyphs`
    };
    // Shared, so that whoever keeps a copy of it (the GPU's) can tell when it is gone.
    struct Atlas : std::enable_shared_from_this<Atlas> {
        int pixelHeight = 0;
        int width = 0, height = 0;
        std::vector<std::uint8_t> coverage;  // one byte a pixel, top row first
        float ascent = 0.0f;                 // pixels above the baseline
        float descent = 0.0f;                // pixels below it (positive)
        float lineGap = 0.0f;
        std::vector<Range> ranges;
        std::vector<std::uint8_t> glyphs;  // stbtt_packedchar data, kept opaque here
    };
    // One glyph placed on screen: pixel rectangle (top-left origin) and atlas coordinates.
    struct Quad {
        float x0, y0, x1, y1;
        float s0, t0, s1, t1;
    };

    // False, with the reason in `error`, when the file cannot be read or is not a font.
    bool Load(const std::filesystem::path& file, std::string& error);
    // The game's own font under the assets folder, else the system's copy of it. False, with
    // the reason in `error`, when neither loads.
    bool LoadDefault(const std::filesystem::path& assetsRoot, std::string& error);
    bool loaded() const { return !data_.empty(); }

    // Baked on first use; sizes are clamped to 4..256 pixels. Null when no font is loaded. Valid
    // for the frame it is asked for: a size nothing asks for in a long while is let go (text that
    // grows or shrinks on screen asks for a new size every frame), and baked again when asked.
    const Atlas* AtlasFor(int pixelHeight);
    // Glyph quads of a line starting at the pen (x, baseline); characters the atlas lacks are
    // skipped. Returns the width of the line.
    float Layout(const Atlas& atlas, std::string_view text, float x, float baseline,
                 std::vector<Quad>* out) const;
    // How far the pen moves for one character; 0 for one the atlas lacks.
    static float Advance(const Atlas& atlas, char32_t c);
    static bool HasGlyph(const Atlas& atlas, char32_t c);

    // The next character of UTF-8 text at `i`, moving `i` past it. Broken sequences give U+FFFD
    // and move one byte, so bad text never stops the layout.
    static char32_t NextCodepoint(std::string_view text, size_t& i);

private:
    std::vector<std::uint8_t> data_;
    struct Slot {
        std::shared_ptr<Atlas> atlas;
        std::uint64_t lastUse = 0;  // the count of requests when it was last asked for
    };
    std::map<int, Slot> atlases_;
    std::uint64_t requests_ = 0;
};

}  // namespace engine
