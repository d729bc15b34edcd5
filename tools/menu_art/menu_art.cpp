// Draws the menu and garage pictures: the game's title, the button faces, the back arrow and
// the three looks of a garage tile (unlocked frame, locked cover with a padlock, selected frame
// with a tick). Shapes are signed distance fields filled with one pixel of smoothing; the title
// lettering comes from the game's own font. Run it again after changing a colour or a size:
//
//   build/tools/springshot_menu_art [--assets DIR] [--out DIR]
//
// and commit the pictures it writes under textures/ui/ (or into --out, which the suite compares
// with the committed ones).

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/image.hpp"

#ifndef SPRINGSHOT_ASSETS_DIR
// Used when the build does not define the path; being relative, it is looked up from the working
// directory. The --assets option overrides either value.
#define SPRINGSHOT_ASSETS_DIR "assets"
#endif

namespace {

// Channels run from 0 to 1 and the colour is not multiplied by its alpha; Canvas::Fill relies on
// that when it blends.
struct Rgba {
    float r, g, b, a;
};

// Takes 0xRRGGBB, so 0xff7a1a gives r = 1.0, g = 122/255 = 0.478 and b = 26/255 = 0.102.
Rgba Hex(unsigned rgb, float a = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 255) / 255.0f,
            static_cast<float>((rgb >> 8) & 255) / 255.0f, static_cast<float>(rgb & 255) / 255.0f,
            a};
}

// Does not clamp t: 0 gives a, 1 gives b, and values outside that range overshoot, so the caller
// must limit it.
Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// A distance in pixels from a point to a shape's edge, negative inside.
using Sdf = std::function<float(float x, float y)>;
using Paint = std::function<Rgba(float x, float y)>;

// A picture that starts fully transparent and is painted in layers, so the order of the Fill calls
// decides what covers what.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, Rgba{0, 0, 0, 0}) {}
    int width() const { return w_; }
    int height() const { return h_; }

    // Paints the inside of the shape over what is there.
    void Fill(const Sdf& shape, const Paint& paint) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                // Shapes are measured at the pixel's centre, so pixel 0 is sampled at 0.5.
                const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
                // Turns distance into a one-pixel soft edge: 0.5 or more outside gives 0, exactly
                // on the edge gives 0.5, and 0.5 or more inside gives 1. A distance of -0.2 gives
                // 0.7.
                const float coverage = std::clamp(0.5f - shape(fx, fy), 0.0f, 1.0f);
                if (coverage <= 0.0f) continue;
                Rgba c = paint(fx, fy);
                c.a *= coverage;
                Rgba& d = px_[static_cast<size_t>(y) * w_ + x];
                // Source-over blending with plain alpha: colours are weighted by their alphas,
                // then divided by the resulting alpha. White at 0.5 over opaque black gives a = 1
                // and a grey of 0.5.
                const float a = c.a + d.a * (1.0f - c.a);
                // Clear paint on a clear pixel leaves nothing to blend, and the divisions below
                // would be by zero.
                if (a <= 0.0f) continue;
                d.r = (c.r * c.a + d.r * d.a * (1.0f - c.a)) / a;
                d.g = (c.g * c.a + d.g * d.a * (1.0f - c.a)) / a;
                d.b = (c.b * c.a + d.b * d.a * (1.0f - c.a)) / a;
                d.a = a;
            }
        }
    }
    void Fill(const Sdf& shape, Rgba colour) {
        Fill(shape, [colour](float, float) { return colour; });
    }

    // Rounds each channel to 8 bits and saves the picture, printing the path on success. A failure
    // goes to stderr and comes back as false, so main can carry on with the other pictures.
    bool Write(const std::filesystem::path& file) const {
        engine::Image img;
        img.width = w_;
        img.height = h_;
        img.rgba.resize(px_.size() * 4);
        for (size_t i = 0; i < px_.size(); ++i) {
            const Rgba& p = px_[i];
            const float v[4] = {p.r, p.g, p.b, p.a};
            for (int c = 0; c < 4; ++c)
                img.rgba[i * 4 + c] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(v[c], 0.0f, 1.0f) * 255.0f));
        }
        std::string error;
        if (!img.WritePng(file, error)) {
            std::fprintf(stderr, "springshot_menu_art: %s\n", error.c_str());
            return false;
        }
        std::printf("%s\n", file.string().c_str());
        return true;
    }

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

// ---- shapes (y grows downwards, as in the picture files)

Sdf RoundRect(float x0, float y0, float x1, float y1, float radius) {
    return [=](float x, float y) {
        // The box is shrunk by the radius to the rectangle of the corner centres, and the distance
        // to that is reduced by the radius again. For the box 6, 10, 250, 254 with radius 36, hx
        // is 122 - 36 = 86; at (250, 132) qx is 36 and qy is -86, so the result is 36 - 36 = 0, on
        // the edge. The radius must not exceed half the shorter side, or hx or hy turns negative
        // and the shape no longer meets its box.
        const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
        const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
        const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Sdf Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

// A stroke from (ax, ay) to (bx, by) with round ends.
Sdf Segment(float ax, float ay, float bx, float by, float halfWidth) {
    return [=](float x, float y) {
        const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        // Projects the point onto the line and clamps it to the stroke, which is what rounds the
        // ends. The two end points must differ, or this divides zero by zero.
        const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return std::hypot(px - dx * t, py - dy * t) - halfWidth;
    };
}

// The combinators capture their operands by value, so a result owns its parts and may outlive the
// variables it was built from.
Sdf Union(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
// Negating b swaps its inside and outside; the larger distance keeps only points inside a and
// outside b.
Sdf Subtract(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
// A band of `halfWidth` on each side of the shape's edge.
Sdf Ring(Sdf a, float halfWidth) {
    return [=](float x, float y) { return std::fabs(a(x, y)) - halfWidth; };
}
// Moves the shape by (dx, dy) by sampling it at the point moved back the other way.
Sdf Shift(Sdf a, float dx, float dy) {
    return [=](float x, float y) { return a(x - dx, y - dy); };
}
// Lowering every distance by `by` pushes the edge outwards that many pixels, which is how the
// outlines and shadows are made.
Sdf Grow(Sdf a, float by) {
    return [=](float x, float y) { return a(x, y) - by; };
}

// y0 and y1 are picture coordinates, not relative to the shape, and must differ. Above y0 the
// colour stays `top`, below y1 it stays `bottom`; with 60 and 240, y = 150 is an even mix.
Paint Vertical(Rgba top, Rgba bottom, float y0, float y1) {
    return [=](float, float y) {
        return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f));
    };
}

// ---- lettering

// The distance field of a line of text, centred in a w x h picture, `pixelHeight` tall.
class Lettering {
public:
    Lettering(const std::vector<unsigned char>& ttf, const std::string& text, int w, int h,
              float pixelHeight)
        : w_(w), h_(h), d_(static_cast<size_t>(w) * h, 1e9f) {
        stbtt_fontinfo font;
        // If the font cannot be read, the cells keep their 1e9 distance, so the shape is empty and
        // no letters are drawn.
        if (!stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) return;
        const float scale = stbtt_ScaleForPixelHeight(&font, pixelHeight);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
        // Width of the line first, to centre it.
        float width = 0.0f;
        // Each char is passed as a code point, which suits plain ASCII text. Kerning is not
        // applied here or in the drawing loop, so the two agree on the width.
        for (char ch : text) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&font, ch, &advance, &bearing);
            width += static_cast<float>(advance) * scale + kTracking;
        }
        // Tracking was added after the last letter too; taking it off keeps the line truly
        // centred.
        width -= kTracking;
        float penX = (static_cast<float>(w) - width) * 0.5f;
        // The descent is negative, so this centres the box from ascent to descent. With h = 250, a
        // scaled ascent of 120 and descent of -30, the baseline is 170 and the box spans 50 to
        // 200.
        const float baseline =
            (static_cast<float>(h) + static_cast<float>(ascent + descent) * scale) * 0.5f;
        // Distances are known up to 40 pixels outside a glyph, and any Grow on the lettering must
        // stay below that. Title reaches 5 + 18 = 23 for its shadow.
        const int pad = 40;
        const unsigned char onEdge = 128;
        // One pixel is 128 / 40 = 3.2 steps, so the byte value falls to 0 just at the padding's
        // outer edge.
        const float distScale = 128.0f / static_cast<float>(pad);
        for (char ch : text) {
            int gw = 0, gh = 0, xoff = 0, yoff = 0;
            unsigned char* sdf = stbtt_GetCodepointSDF(&font, scale, ch, pad, onEdge, distScale,
                                                       &gw, &gh, &xoff, &yoff);
            // A glyph without an outline, such as a space, has no field, but the pen still
            // advances below.
            if (sdf) {
                for (int gy = 0; gy < gh; ++gy) {
                    for (int gx = 0; gx < gw; ++gx) {
                        const int x = static_cast<int>(penX) + xoff + gx;
                        const int y = static_cast<int>(baseline) + yoff + gy;
                        if (x < 0 || y < 0 || x >= w || y >= h) continue;
                        // stb's values rise towards the inside, while an Sdf is negative there, so
                        // the sign is flipped: a value of 96 becomes (128 - 96) / 3.2 = 10 pixels
                        // outside.
                        const float dist =
                            (static_cast<float>(onEdge) - sdf[gy * gw + gx]) / distScale;
                        float& cell = d_[static_cast<size_t>(y) * w + x];
                        // Padded glyph boxes overlap their neighbours; keeping the smallest
                        // distance joins the letters instead of letting one box erase another.
                        cell = std::min(cell, dist);
                    }
                }
                stbtt_FreeSDF(sdf, nullptr);
            }
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&font, ch, &advance, &bearing);
            penX += static_cast<float>(advance) * scale + kTracking;
        }
    }
    // The returned function points into this object, so the Lettering must outlive it and
    // everything built from it. Points outside the field read the nearest border cell.
    Sdf Shape() const {
        return [this](float x, float y) {
            const int ix = std::clamp(static_cast<int>(x), 0, w_ - 1);
            const int iy = std::clamp(static_cast<int>(y), 0, h_ - 1);
            return d_[static_cast<size_t>(iy) * w_ + ix];
        };
    }

private:
    static constexpr float kTracking = 2.0f;
    int w_, h_;
    std::vector<float> d_;
};

// ---- the pictures

bool Title(const std::filesystem::path& out, const std::vector<unsigned char>& ttf) {
    const int w = 1024, h = 360;
    Canvas c(w, h);
    Lettering word(ttf, "SPRINGSHOT", w, 250, 150.0f);
    // The field is only 250 rows high in a 360-row picture; further down, its last row is
    // repeated, which lies beyond the letters' padding and so stays empty.
    const Sdf letters = Shift(Grow(word.Shape(), 5.0f), 0.0f, 20.0f);  // a heavier cut
    // A spring coiled under the word, the car's own.
    Sdf coil = Segment(200, 292, 824, 292, 7);
    // Nine slanted strokes, 70 pixels apart, cross the bar at y = 292, from x = 230 to 825.
    for (int i = 0; i < 9; ++i) {
        const float x = 230.0f + static_cast<float>(i) * 70.0f;
        coil = Union(coil, Segment(x, 270, x + 35, 314, 8));
    }
    c.Fill(Shift(Grow(letters, 18.0f), 0, 10), Hex(0x0b1d3a, 0.45f));  // shadow
    c.Fill(Shift(Grow(coil, 10.0f), 0, 6), Hex(0x0b1d3a, 0.45f));
    // Both outlines go down before either fill, so neither outline can cover the other's coloured
    // face.
    c.Fill(Grow(coil, 8.0f), Hex(0x14284b));  // outlines
    c.Fill(Grow(letters, 14.0f), Hex(0x14284b));
    c.Fill(coil, Vertical(Hex(0xdfe7f2), Hex(0x8ea3bf), 260, 320));
    c.Fill(letters, Vertical(Hex(0xffe25a), Hex(0xff7a1a), 60, 240));
    // A shine on the upper half of each letter.
    c.Fill([&](float x, float y) { return std::max(letters(x, y) + 10.0f, y - 120.0f); },
           Hex(0xffffff, 0.18f));
    return c.Write(out);
}

// A pill-shaped button face with a darker lip underneath.
bool ButtonFace(const std::filesystem::path& out, Rgba top, Rgba bottom, Rgba lip, bool pressed) {
    const int w = 640, h = 220;
    Canvas c(w, h);
    // Only the face and its shine sink; shadow and lip stay put. The lip ends at 210 and the face
    // at 194, so 16 pixels of lip show, and 8 when pressed.
    const float sink = pressed ? 8.0f : 0.0f;
    c.Fill(RoundRect(6, 20, w - 6, h - 4, 96), Hex(0x0b1d3a, 0.35f));
    c.Fill(RoundRect(6, 14, w - 6, h - 10, 96), lip);
    c.Fill(RoundRect(6, 6 + sink, w - 6, h - 26 + sink, 92), Vertical(top, bottom, 6, h - 26));
    c.Fill(RoundRect(40, 18 + sink, w - 40, 70 + sink, 26), Hex(0xffffff, 0.22f));
    return c.Write(out);
}

bool BackButton(const std::filesystem::path& out, bool pressed) {
    const int s = 200;
    Canvas c(s, s);
    // The face and arrow move down together over a fixed rim: 10 pixels of rim show below the
    // face, and 4 when pressed.
    const float sink = pressed ? 6.0f : 0.0f;
    c.Fill(Circle(100, 108, 90), Hex(0x0b1d3a, 0.35f));
    c.Fill(Circle(100, 100 + 4, 90), Hex(0x1d3f73));
    c.Fill(Circle(100, 96 + sink, 88), Vertical(Hex(0x4f8ff0), Hex(0x2e63c4), 8, 184));
    const float y = 96 + sink;
    const Sdf arrow = Union(Segment(62, y, 140, y, 12),
                            Union(Segment(62, y, 98, y - 36, 12), Segment(62, y, 98, y + 36, 12)));
    c.Fill(arrow, Hex(0xffffff));
    return c.Write(out);
}

// Shared by the tile pictures so their layers line up. TileBase's gradient ends at a literal 250,
// which is kTile - 6 and has to follow a change here.
const int kTile = 256;

bool TileBase(const std::filesystem::path& out) {
    Canvas c(kTile, kTile);
    c.Fill(RoundRect(6, 10, kTile - 6, kTile - 2, 36), Hex(0x0b1d3a, 0.30f));
    c.Fill(RoundRect(6, 6, kTile - 6, kTile - 6, 34),
           Vertical(Hex(0xf4f7fb), Hex(0xd5deea), 6, 250));
    return c.Write(out);
}

bool TileUnlocked(const std::filesystem::path& out) {
    Canvas c(kTile, kTile);
    // The band is centred on the edge at 10, so it covers about 6.5 to 13.5 and leaves the middle
    // transparent.
    c.Fill(Ring(RoundRect(10, 10, kTile - 10, kTile - 10, 30), 3.5f), Hex(0x7f93b0));
    return c.Write(out);
}

bool TileLocked(const std::filesystem::path& out) {
    Canvas c(kTile, kTile);
    c.Fill(RoundRect(6, 6, kTile - 6, kTile - 6, 34), Hex(0x1c2636, 0.5f));
    // A padlock in the lower right corner, so the car it keeps stays in view: the shackle's
    // arch over a rounded body with a keyhole, drawn at 0.6 of a 256 tile's lock.
    const float s = 0.6f, ox = kTile - 78.0f, oy = kTile - 78.0f;
    // Maps lock units to tile pixels around the origin (178, 178): X(56) is 178 + 33.6 = 211.6.
    // Radii and stroke widths do not pass through here, so they are multiplied by s themselves.
    auto X = [&](float v) { return ox + v * s; };
    auto Y = [&](float v) { return oy + v * s; };
    // A full ring with everything below its centre line cut away, leaving the upper half.
    const Sdf arch = Subtract(Ring(Circle(X(0), Y(-46), 34 * s), 10 * s),
                              RoundRect(X(-60), Y(-46), X(60), Y(50), 0));
    // The legs continue the arch at its radius of 34 and run to -24, past the body's top at -30,
    // so no gap shows.
    const Sdf legs = Union(Segment(X(-34), Y(-46), X(-34), Y(-24), 10 * s),
                           Segment(X(34), Y(-46), X(34), Y(-24), 10 * s));
    const Sdf shackle = Union(arch, legs);
    const Sdf body = RoundRect(X(-56), Y(-30), X(56), Y(48), 16 * s);
    const Sdf hole = Union(Circle(X(0), Y(0), 11 * s), Segment(X(0), Y(2), X(0), Y(26), 6 * s));
    // Grown from the union, the outline is one piece without a seam between shackle and body.
    c.Fill(Grow(Union(shackle, body), 7.0f), Hex(0x14284b, 0.85f));
    c.Fill(shackle, Vertical(Hex(0xe9edf3), Hex(0xaab5c5), Y(-90), Y(-20)));
    // Painted after the shackle to hide the leg ends. The keyhole is cut out rather than painted,
    // so the dark outline layer shows through it.
    c.Fill(Subtract(body, hole), Vertical(Hex(0xffd54a), Hex(0xf0a21c), Y(-30), Y(48)));
    return c.Write(out);
}

bool TileSelected(const std::filesystem::path& out) {
    Canvas c(kTile, kTile);
    c.Fill(Ring(RoundRect(12, 12, kTile - 12, kTile - 12, 28), 8.0f), Hex(0x27c26a));
    // A tick badge in the top-right corner.
    const float bx = kTile - 52, by = 52;
    c.Fill(Circle(bx, by + 3, 34), Hex(0x0b1d3a, 0.3f));
    c.Fill(Circle(bx, by, 34), Hex(0x27c26a));
    c.Fill(Ring(Circle(bx, by, 34), 2.5f), Hex(0xffffff));
    // The two strokes share the point (bx - 5, by + 13), where their round ends form a smooth
    // joint.
    c.Fill(Union(Segment(bx - 16, by + 1, bx - 5, by + 13, 6),
                 Segment(bx - 5, by + 13, bx + 17, by - 12, 6)),
           Hex(0xffffff));
    return c.Write(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path assets = SPRINGSHOT_ASSETS_DIR;
    std::filesystem::path out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last without its value falls through to the usage message and exit code
        // 2.
        if (a == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::fprintf(stderr, "usage: springshot_menu_art [--assets DIR] [--out DIR]\n");
            return 2;
        }
    }
    std::ifstream in(assets / "fonts/DejaVuSans.ttf", std::ios::binary);
    // A file that could not be opened also reads as empty, so the check below covers both cases.
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    if (ttf.empty()) {
        std::fprintf(stderr, "springshot_menu_art: no font at %s\n",
                     (assets / "fonts/DejaVuSans.ttf").string().c_str());
        return 1;
    }
    // With --out the pictures go straight into that directory, with no textures/ui below it.
    const std::filesystem::path ui = out.empty() ? assets / "textures/ui" : out;
    std::error_code ec;
    std::filesystem::create_directories(ui, ec);
    bool ok = Title(ui / "title.png", ttf);
    // The call stands before `&& ok`, here and below, so a failed picture does not stop the later
    // ones from being drawn, yet still makes the exit code 1.
    ok = ButtonFace(ui / "button_play.png", Hex(0x5fe07d), Hex(0x24a848), Hex(0x17793a), false) &&
         ok;
    ok = ButtonFace(ui / "button_play_pressed.png", Hex(0x4fcf6c), Hex(0x1f9a40), Hex(0x17793a),
                    true) &&
         ok;
    ok = ButtonFace(ui / "button_garage.png", Hex(0x62a6ff), Hex(0x2f6fd6), Hex(0x1d4a99), false) &&
         ok;
    ok = ButtonFace(ui / "button_garage_pressed.png", Hex(0x5597ef), Hex(0x2a63c2), Hex(0x1d4a99),
                    true) &&
         ok;
    ok = BackButton(ui / "button_back.png", false) && ok;
    ok = BackButton(ui / "button_back_pressed.png", true) && ok;
    ok = TileBase(ui / "tile_base.png") && ok;
    ok = TileUnlocked(ui / "tile_unlocked.png") && ok;
    ok = TileLocked(ui / "tile_locked.png") && ok;
    ok = TileSelected(ui / "tile_selected.png") && ok;
    return ok ? 0 : 1;
}
