// Lays pictures out in a grid, each scaled to one width with its label under it, and writes the
// sheet as a PNG: the README's view of every level at once.
//
//   springshot_contact_sheet --out sheet.png --columns 5 --width 216 --font DejaVuSans.ttf
//       level_01.png="1 First Flick" level_02.png="2 ..." ...

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Tile {
    std::string path;
    std::string label;
};

// Pixels are packed RGB, three bytes each, row by row from the top with no padding. Set width and
// height and size rgb to match before drawing, since Fill and Blend clip against width and height,
// not against the buffer.
struct Canvas {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    void Fill(int x0, int y0, int w, int h, const unsigned char colour[3]) {
        for (int y = std::max(0, y0); y < std::min(height, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x)
                std::copy(colour, colour + 3, &rgb[(static_cast<size_t>(y) * width + x) * 3]);
    }
    // `alpha` 0..255 of white over what is there.
    void Blend(int x, int y, int alpha) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        // Moves each channel towards 255 by alpha's share of the distance left: 40 at alpha 128
        // becomes 40 + 215 * 128 / 255 = 147.
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<unsigned char>(p[c] + (255 - p[c]) * alpha / 255);
    }
};

// UTF-8 to code points; a broken byte reads as itself.
std::vector<int> CodePoints(const std::string& text) {
    std::vector<int> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; a stray continuation byte matches
        // none of them and counts as 1.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text is read as a single byte, which keeps the loop
        // below inside the string.
        if (i + static_cast<size_t>(n) > text.size()) n = 1;
        // The mask drops the length bits. For the bytes C3 A9, n is 2, C3 & 1F leaves 3, and (3 <<
        // 6) | 29 hex gives 233, "é".
        int cp = n == 1 ? c : c & (0x7f >> n);
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

void DrawText(Canvas& canvas, const stbtt_fontinfo& font, float pixels, int x, int baseline,
              const std::string& text) {
    const float scale = stbtt_ScaleForPixelHeight(&font, pixels);
    // The pen stays fractional so that rounding doesn't build up along the line; it is cut to a
    // whole pixel only when a glyph is placed.
    float pen = static_cast<float>(x);
    for (int cp : CodePoints(text)) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, cp, &advance, &bearing);
        int w = 0, h = 0, ox = 0, oy = 0;
        // The bitmap holds coverage from 0 to 255, which Blend takes as alpha. ox and oy lead from
        // the pen on the baseline to the bitmap's top left corner, so oy is usually negative.
        unsigned char* glyph = stbtt_GetCodepointBitmap(&font, scale, scale, cp, &w, &h, &ox, &oy);
        for (int gy = 0; gy < h; ++gy)
            for (int gx = 0; gx < w; ++gx)
                canvas.Blend(static_cast<int>(pen) + ox + gx, baseline + oy + gy,
                             glyph[gy * w + gx]);
        stbtt_FreeBitmap(glyph, nullptr);
        pen += static_cast<float>(advance) * scale;
    }
}

int Usage() {
    std::fprintf(stderr,
                 "usage: springshot_contact_sheet --out FILE [--columns N] [--width PIXELS] "
                 "--font TTF PICTURE[=LABEL]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, fontPath;
    int columns = 5, tileWidth = 216;
    std::vector<Tile> tiles;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that comes last without its value matches no branch that needs one, and ends
        // up at the usage message.
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--font" && hasValue) {
            fontPath = argv[++i];
        } else if (arg == "--columns" && hasValue) {
            // atoi gives 0 for text that isn't a number; at least 1 keeps the divisions by columns
            // valid.
            columns = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--width" && hasValue) {
            tileWidth = std::max(16, std::atoi(argv[++i]));
        } else if (arg.rfind("--", 0) == 0) {
            return Usage();
        } else {
            // Only the first '=' splits, so a label may contain more of them but a path can't.
            const size_t eq = arg.find('=');
            tiles.push_back({arg.substr(0, eq), eq == std::string::npos ? "" : arg.substr(eq + 1)});
        }
    }
    if (out.empty() || fontPath.empty() || tiles.empty()) return Usage();

    std::ifstream fontFile(fontPath, std::ios::binary);
    // font keeps pointing into this buffer, so it has to outlive every DrawText call. A file that
    // can't be opened leaves it empty, which the check below catches.
    const std::vector<unsigned char> fontData((std::istreambuf_iterator<char>(fontFile)),
                                              std::istreambuf_iterator<char>());
    stbtt_fontinfo font;
    if (fontData.empty() || !stbtt_InitFont(&font, fontData.data(), 0)) {
        std::fprintf(stderr, "%s: not a font this tool can read\n", fontPath.c_str());
        return 1;
    }

    // Every picture is scaled to the width of a tile; the first one's shape sets the height.
    std::vector<std::vector<unsigned char>> pictures;
    int tileHeight = 0;
    for (const Tile& tile : tiles) {
        int w = 0, h = 0, n = 0;
        unsigned char* data = stbi_load(tile.path.c_str(), &w, &h, &n, 3);
        if (!data) {
            std::fprintf(stderr, "%s: %s\n", tile.path.c_str(), stbi_failure_reason());
            return 1;
        }
        // A 1280 x 720 first picture at width 216 gives 121; later pictures of another shape are
        // stretched to fit.
        if (tileHeight == 0) tileHeight = std::max(1, h * tileWidth / w);
        std::vector<unsigned char> scaled(static_cast<size_t>(tileWidth) * tileHeight * 3);
        stbir_resize_uint8(data, w, h, 0, scaled.data(), tileWidth, tileHeight, 0, 3);
        stbi_image_free(data);
        pictures.push_back(std::move(scaled));
    }

    const int gap = 6;
    const int labelHeight = std::max(18, tileWidth / 8);
    // Rounds up so a part-filled last row counts: 7 tiles in 5 columns make 11 / 5 = 2 rows.
    const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    Canvas sheet;
    sheet.width = gap + columns * (tileWidth + gap);
    sheet.height = gap + rows * (tileHeight + labelHeight + gap);
    sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 0);
    const unsigned char back[3] = {24, 28, 40};
    sheet.Fill(0, 0, sheet.width, sheet.height, back);
    for (size_t i = 0; i < tiles.size(); ++i) {
        // The remainder is taken before the multiplication: tile 6 of 5 columns is in column 1, at
        // x = 6 + 222 = 228 for width 216.
        const int x = gap + static_cast<int>(i) % columns * (tileWidth + gap);
        const int y = gap + static_cast<int>(i) / columns * (tileHeight + labelHeight + gap);
        for (int row = 0; row < tileHeight; ++row)
            std::copy_n(&pictures[i][static_cast<size_t>(row) * tileWidth * 3], tileWidth * 3,
                        &sheet.rgb[(static_cast<size_t>(y + row) * sheet.width + x) * 3]);
        const float pixels = static_cast<float>(labelHeight) * 0.7f;
        // At width 216 the label strip is 27 high and the text 18.9, so the baseline lies 18 below
        // the picture, leaving 9 for descenders.
        DrawText(sheet, font, pixels, x + 4, y + tileHeight + static_cast<int>(pixels),
                 tiles[i].label);
    }
    if (!stbi_write_png(out.c_str(), sheet.width, sheet.height, 3, sheet.rgb.data(),
                        sheet.width * 3)) {
        std::fprintf(stderr, "%s: could not be written\n", out.c_str());
        return 1;
    }
    return 0;
}
