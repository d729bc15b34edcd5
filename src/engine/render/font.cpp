#include "engine/render/font.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace engine {

namespace {
constexpr int kFirstChar = 32;
constexpr int kCharCount = 95;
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
    data_ = std::move(bytes);
    atlases_.clear();
    return true;
}

const Font::Atlas* Font::AtlasFor(int pixelHeight) {
    if (data_.empty()) return nullptr;
    pixelHeight = std::clamp(pixelHeight, 4, 256);
    auto& slot = atlases_[pixelHeight];
    if (slot) return slot.get();
    auto atlas = std::make_unique<Atlas>();
    atlas->pixelHeight = pixelHeight;
    // Wide enough for every printable character at this size.
    int side = 128;
    while (side < 4096 && side * side < pixelHeight * pixelHeight * kCharCount * 2)
        side *= 2;
    atlas->width = atlas->height = side;
    atlas->coverage.assign(static_cast<size_t>(side) * side, 0);
    atlas->glyphs.resize(sizeof(stbtt_bakedchar) * kCharCount);
    auto* chars = reinterpret_cast<stbtt_bakedchar*>(atlas->glyphs.data());
    stbtt_BakeFontBitmap(data_.data(), 0, static_cast<float>(pixelHeight), atlas->coverage.data(),
                         side, side, kFirstChar, kCharCount, chars);
    stbtt_fontinfo info;
    stbtt_InitFont(&info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelHeight));
    atlas->ascent = static_cast<float>(ascent) * scale;
    atlas->descent = static_cast<float>(-descent) * scale;
    slot = std::move(atlas);
    return slot.get();
}

float Font::Layout(const Atlas& atlas, std::string_view text, float x, float baseline,
                   std::vector<Quad>* out) const {
    const auto* chars = reinterpret_cast<const stbtt_bakedchar*>(atlas.glyphs.data());
    const float startX = x;
    float y = baseline;
    for (char ch : text) {
        const int c = static_cast<unsigned char>(ch);
        if (c < kFirstChar || c >= kFirstChar + kCharCount) continue;
        stbtt_aligned_quad q;
        stbtt_GetBakedQuad(chars, atlas.width, atlas.height, c - kFirstChar, &x, &y, &q, 1);
        if (out) out->push_back(Quad{q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1});
    }
    return x - startX;
}

}  // namespace engine
