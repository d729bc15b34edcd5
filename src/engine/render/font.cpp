/*
 * Turns a TrueType file into glyph bitmaps and places UTF-8 text with them. Load keeps the file's
 * bytes, and AtlasFor bakes one atlas per pixel size from them on demand, trying larger squares
 * through Pack until the glyphs fit. Layout then decodes text with NextCodepoint, finds each
 * character through Glyph and moves a pen along the baseline. Atlases belong to the font's map, so
 * a new Load or a long spell without requests frees them.
 */
#include "engine/render/font.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// A run of code points from `first` up to, not including, `first + count`: {0x20, 95} ends at
// 0x7E.
struct Block {
    char32_t first;
    int count;
};
// Printable ASCII, Latin-1, Latin Extended-A, Cyrillic, dashes, quotes and the ellipsis, and
// the few symbols buttons use as icons (the triangles from U+25B6 to U+25C0, the music notes).
constexpr Block kBlocks[] = {{0x20, 95},   {0xA0, 96},   {0x100, 128}, {0x400, 256},
                             {0x2010, 24}, {0x25B6, 11}, {0x2669, 4}};
// Used when the full set does not fit even the largest square.
constexpr Block kAsciiOnly[] = {{0x20, 95}};

// Ranges lie one after another in `glyphs`, so the index is the range's offset plus the distance
// into it. U+0410 is 0x10 into the Cyrillic block, whose offset is 95 + 96 + 128 = 319, giving
// glyph 335. Null means no range covers the character.
const stbtt_packedchar* Glyph(const Font::Atlas& atlas, char32_t c) {
    const auto* chars = reinterpret_cast<const stbtt_packedchar*>(atlas.glyphs.data());
    for (const Font::Range& r : atlas.ranges) {
        if (c >= r.first && c < r.first + static_cast<char32_t>(r.count)) {
            return &chars[r.offset + static_cast<int>(c - r.first)];
        }
    }
    return nullptr;
}

// Packs the blocks into an atlas `side` pixels wide and at most as high; false when they do not
// fit.
template <size_t N>
bool Pack(const std::vector<std::uint8_t>& font, Font::Atlas& atlas, int side,
          const Block (&blocks)[N]) {
    // Each try refills all of the atlas's arrays, so what a smaller, failed try left behind does
    // not matter.
    atlas.width = atlas.height = side;
    atlas.coverage.assign(static_cast<size_t>(side) * side, 0);
    int total = 0;
    atlas.ranges.clear();
    for (const Block& b : blocks) {
        atlas.ranges.push_back({b.first, b.count, total});
        total += b.count;
    }
    // Sized before the ranges are built, because stb_truetype writes its results through pointers
    // into this array; resizing it later would leave them dangling.
    atlas.glyphs.assign(sizeof(stbtt_packedchar) * static_cast<size_t>(total), 0);
    auto* chars = reinterpret_cast<stbtt_packedchar*>(atlas.glyphs.data());
    std::vector<stbtt_pack_range> ranges;
    for (const Font::Range& r : atlas.ranges) {
        stbtt_pack_range pr{};
        pr.font_size = static_cast<float>(atlas.pixelHeight);
        pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
        pr.num_chars = r.count;
        pr.chardata_for_range = chars + r.offset;
        ranges.push_back(pr);
    }
    stbtt_pack_context pc;
    // A stride of 0 means rows are tightly packed, which the trimming below relies on. The one
    // pixel of padding keeps neighbouring glyphs from bleeding into each other when the texture is
    // filtered.
    if (!stbtt_PackBegin(&pc, atlas.coverage.data(), side, side, 0, 1, nullptr)) return false;
    const int ok =
        stbtt_PackFontRanges(&pc, font.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pc);
    if (ok == 0) return false;
    // The glyphs fill the square from the top: the rows under the lowest one are dropped, which
    // at the larger sizes is most of the square.
    int used = 1;
    for (int i = 0; i < total; ++i)
        used = std::max(used, static_cast<int>(chars[i].y1) + 1);
    // Only the height changes, so cutting the tail of the array is enough: a 512 square used down
    // to row 200 keeps 512 * 200 bytes. Texture coordinates are worked out later from this reduced
    // height.
    atlas.height = std::min(side, used);
    atlas.coverage.resize(static_cast<size_t>(side) * atlas.height);
    atlas.coverage.shrink_to_fit();
    return true;
}

}  // namespace

bool Font::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open font " + file.string();
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (bytes.empty() || stbtt_GetFontOffsetForIndex(bytes.data(), 0) < 0 ||
        !stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
        error = file.string() + ": not a TrueType font";
        return false;
    }
    // Reached only once the bytes have passed as a font, so a failed load keeps the previous one.
    // The old atlases were baked from the old bytes and must go with them.
    data_ = std::move(bytes);
    atlases_.clear();
    return true;
}

const Font::Atlas* Font::AtlasFor(int pixelHeight) {
    if (data_.empty()) return nullptr;
    pixelHeight = std::clamp(pixelHeight, 4, 256);
    ++requests_;
    // Far more requests than any screen makes in a frame: what was asked for this frame stays.
    constexpr std::uint64_t kIdleRequests = 1024;
    // Runs before the slot below is taken, so that the reference cannot be erased under it. A size
    // last asked for at request 100 goes at request 1152, the first multiple of 64 above 1124.
    if (requests_ % 64 == 0) {
        std::erase_if(atlases_, [&](const auto& entry) {
            return entry.second.lastUse + kIdleRequests < requests_;
        });
    }
    Slot& slot = atlases_[pixelHeight];
    slot.lastUse = requests_;
    if (slot.atlas) return slot.atlas.get();
    auto atlas = std::make_shared<Atlas>();
    atlas->pixelHeight = pixelHeight;
    int glyphCount = 0;
    for (const Block& b : kBlocks)
        glyphCount += b.count;
    // Start near the area the glyphs need and grow until they fit; very large sizes keep ASCII.
    int side = 128;
    // Guesses half a pixelHeight square per glyph. For 16 pixels and 614 glyphs that is 78592
    // pixels, so 256 is too small and packing starts at 512.
    while (side < 4096 && side * side < pixelHeight * pixelHeight * glyphCount / 2)
        side *= 2;
    bool packed = false;
    for (; side <= 4096 && !packed; side *= 2)
        packed = Pack(data_, *atlas, side, kBlocks);
    if (!packed) Pack(data_, *atlas, 4096, kAsciiOnly);
    stbtt_fontinfo info;
    stbtt_InitFont(&info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelHeight));
    atlas->ascent = static_cast<float>(ascent) * scale;
    // Fonts store the descent as a negative number; the atlas keeps it positive.
    atlas->descent = static_cast<float>(-descent) * scale;
    atlas->lineGap = static_cast<float>(gap) * scale;
    slot.atlas = std::move(atlas);
    return slot.atlas.get();
}

bool Font::HasGlyph(const Atlas& atlas, char32_t c) {
    return Glyph(atlas, c) != nullptr;
}

float Font::Advance(const Atlas& atlas, char32_t c) {
    const stbtt_packedchar* g = Glyph(atlas, c);
    return g ? g->xadvance : 0.0f;
}

// With a null `out` it only measures. The pen moves by each glyph's own advance, with no kerning.
float Font::Layout(const Atlas& atlas, std::string_view text, float x, float baseline,
                   std::vector<Quad>* out) const {
    const auto* chars = reinterpret_cast<const stbtt_packedchar*>(atlas.glyphs.data());
    const float startX = x;
    float y = baseline;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = NextCodepoint(text, i);
        const stbtt_packedchar* g = Glyph(atlas, c);
        if (!g) continue;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(chars, atlas.width, atlas.height, static_cast<int>(g - chars), &x, &y,
                            &q, 0);
        // A space has no pixels: it moves the pen but adds no quad.
        if (out && g->x1 > g->x0)
            out->push_back(Quad{q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1});
    }
    return x - startX;
}

// The lead byte tells how many continuation bytes follow, and each adds six bits. C3 A9 starts
// with 3, then (3 << 6) | 0x29 gives U+00E9. `i` must be inside the text.
char32_t Font::NextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text counts as broken, before its missing bytes are
    // read.
    if (i + static_cast<size_t>(extra) >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return c;
}

bool Font::LoadDefault(const std::filesystem::path& assetsRoot, std::string& error) {
    // The game ships its font; a desktop without the assets copy still has the system's.
    const std::filesystem::path candidates[] = {
        assetsRoot / "fonts" / "DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    // The first candidate that loads wins; one that exists but is not a font falls through to the
    // next.
    for (const auto& file : candidates) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        if (Load(file, error)) return true;
    }
    return false;
}

}  // namespace engine
