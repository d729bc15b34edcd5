/*
 * Turns a string into glyph quads inside a rectangle. Populate picks a font and a pixel size, has
 * BreakLines cut the text into lines measured against that size's atlas, places the block by
 * alignment and hands one quad per laid-out glyph to the batch. Measuring and layout have to use
 * the same atlas, since advances belong to one pixel size.
 */
#include "engine/ui/text.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"

namespace engine::ui {

namespace {

// The pieces are views into `text` and must not outlive it. Empty pieces are kept and there is at
// least one: "a\n\nb" gives "a", "", "b", and an empty string gives one empty piece.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    size_t begin = 0;
    // Runs one step past the last character so that the final piece is stored too; the size test
    // comes first and keeps text[i] in range.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            out.push_back(text.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return out;
}

// Breaks one word that is wider than the line between its characters.
void BreakWord(const Font::Atlas& atlas, std::string_view word, float maxWidth,
               std::vector<std::string>& out, std::string& line) {
    std::string piece;
    for (size_t i = 0; i < word.size();) {
        const size_t begin = i;
        Font::NextCodepoint(word, i);
        std::string next = piece;
        next.append(word.substr(begin, i - begin));
        // A piece holds at least one character even if that alone is too wide, so no empty line is
        // stored.
        if (!piece.empty() && Text::LineWidth(atlas, next) > maxWidth) {
            out.push_back(piece);
            piece.assign(word.substr(begin, i - begin));
        } else {
            piece = std::move(next);
        }
    }
    // The remainder is handed back instead of stored, so the next word can still join it on the
    // same line.
    line = std::move(piece);
}

}  // namespace

float Text::LineWidth(const Font::Atlas& atlas, std::string_view line) {
    float width = 0.0f;
    for (size_t i = 0; i < line.size();)
        width += Font::Advance(atlas, Font::NextCodepoint(line, i));
    return width;
}

// Greedy filling: with 10-pixel characters and maxWidth 50, "aaa bb" measures 60, so "aaa" is
// stored and "bb" starts the next line.
std::vector<std::string> Text::BreakLines(const Font::Atlas& atlas, std::string_view text,
                                          float maxWidth, bool wrap) {
    std::vector<std::string> out;
    for (std::string_view paragraph : Split(text, '\n')) {
        if (!wrap) {
            out.emplace_back(paragraph);
            continue;
        }
        std::string line;
        for (std::string_view word : Split(paragraph, ' ')) {
            std::string candidate = line;
            if (!candidate.empty()) candidate += ' ';
            candidate.append(word);
            if (LineWidth(atlas, candidate) <= maxWidth) {
                line = std::move(candidate);
                continue;
            }
            if (!line.empty()) out.push_back(std::move(line));
            line.clear();
            if (LineWidth(atlas, word) <= maxWidth) {
                line.assign(word);
            } else {
                BreakWord(atlas, word, maxWidth, out, line);
            }
        }
        // Stored even when empty, which gives a blank paragraph its own line.
        out.push_back(std::move(line));
    }
    return out;
}

Font* Text::ResolveFont() {
    Font* f = font ? font->Get(world()) : nullptr;
    return f ? f : FontAsset::Default(world());
}

void Text::Populate(ScreenBatch& batch, const Rect& r, float alpha, float scale) {
    if (text.empty()) return;
    Font* f = ResolveFont();
    if (!f) return;
    // The glyphs are made for the final screen size: 14 at scale 1.25 is 17.5 and becomes 18. The
    // lower bound keeps a tiny scale from asking for size 0.
    const int pixels = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    const Font::Atlas* atlas = f->AtlasFor(pixels);
    if (!atlas) return;
    const std::vector<std::string> lines = BreakLines(*atlas, text, r.width, wrap);
    const float glyphHeight = atlas->ascent + atlas->descent;
    const float lineHeight = (glyphHeight + atlas->lineGap) * lineSpacing;
    // BreakLines returns at least one line, so size() - 1 can't wrap around. With glyphHeight 16
    // and lineHeight 18, three lines take 16 + 36 = 52.
    const float blockHeight = glyphHeight + lineHeight * static_cast<float>(lines.size() - 1);
    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so column 2 and
    // row 1.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    // Laid out downwards from the rectangle's top edge, then turned to screen pixels, y up.
    float top = 0.0f;
    if (row == 1) top = (r.height - blockHeight) * 0.5f;
    if (row == 2) top = r.height - blockHeight;
    Color c = color;
    c.a *= alpha;
    batch.Use("", atlas);
    const float rectTop = r.y + r.height;
    std::vector<Font::Quad> quads;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float width = LineWidth(*atlas, lines[i]);
        float x = r.x;
        if (column == 1) x += (r.width - width) * 0.5f;
        if (column == 2) x += r.width - width;
        quads.clear();
        const float baseline = top + atlas->ascent + lineHeight * static_cast<float>(i);
        f->Layout(*atlas, lines[i], std::round(x), std::round(baseline), &quads);
        for (const Font::Quad& q : quads) {
            batch.AddQuad({q.x0, rectTop - q.y1}, {q.x1, rectTop - q.y0}, {q.s0, q.t1},
                          {q.s1, q.t0}, c);
        }
    }
}

}  // namespace engine::ui
