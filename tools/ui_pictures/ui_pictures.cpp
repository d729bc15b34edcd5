// Draws the screens' pictures: the place medals 1 to 8, the skin progress bar (back and fill) and
// the tutorial hint (a finger dragging back). Every shape is a signed distance, so edges are
// smooth at any size. Re-run after changing a colour or a size here:
//
//   build/tools/ui_pictures/ui_pictures assets/fonts/DejaVuSans.ttf assets/textures/ui

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Channels run from 0 to 1. The colour is not premultiplied by alpha, which is what Over and Save
// expect.
struct Rgba {
    float r, g, b, a;
};

// Straight-line blend, alpha included: t = 0 gives a and t = 1 gives b. t is not clamped here, so
// the gradients clamp it themselves.
Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// A picture of float pixels, stored row by row from the top, that starts fully transparent. Shapes
// and text masks are blended in call order, so later ones cover earlier ones, and rounding to
// bytes waits until Save.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), Rgba{0, 0, 0, 0}) {}
    int width() const { return w_; }
    int height() const { return h_; }

    // Paints `colour` where the distance `d(x, y)` is below 0, blending over what is there, with a
    // one-pixel soft edge.
    template <class D, class C>
    void Fill(D distance, C colourAt) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                // Distances are taken at the pixel's centre, hence the half.
                const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
                // Distances are in pixels, so the edge ramp is one pixel wide: -0.5 or less is
                // fully covered, 0 is half covered, and 0.5 or more is left alone.
                const float coverage = std::clamp(0.5f - distance(fx, fy), 0.0f, 1.0f);
                if (coverage <= 0.0f) continue;
                Rgba c = colourAt(fx, fy);
                c.a *= coverage;
                Over(x, y, c);
            }
        }
    }
    template <class D>
    void Fill(D distance, Rgba colour) {
        // The lambda does not convert to Rgba, so this call goes to the general overload and not
        // back to itself.
        Fill(distance, [colour](float, float) { return colour; });
    }
    // A coverage mask (0..255, mask width x height) at (x0, y0), in one colour.
    void Stamp(const std::vector<unsigned char>& mask, int mw, int mh, int x0, int y0, Rgba c) {
        for (int y = 0; y < mh; ++y) {
            for (int x = 0; x < mw; ++x) {
                const int px = x0 + x, py = y0 + y;
                // Clipped pixel by pixel, so a mask may hang over any side of the canvas and x0 or
                // y0 may be negative.
                if (px < 0 || py < 0 || px >= w_ || py >= h_) continue;
                Rgba s = c;
                s.a *= static_cast<float>(mask[static_cast<size_t>(y * mw + x)]) / 255.0f;
                Over(px, py, s);
            }
        }
    }
    bool Save(const std::filesystem::path& file) const {
        std::vector<unsigned char> bytes;
        bytes.reserve(px_.size() * 4);
        for (const Rgba& p : px_) {
            // Clamped before scaling, so a channel outside 0..1 saturates instead of wrapping
            // round in the byte.
            for (float v : {p.r, p.g, p.b, p.a})
                bytes.push_back(
                    static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)));
        }
        return stbi_write_png(file.string().c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
    }

private:
    // Source-over blending for colours that are not premultiplied. White at alpha 0.5 over opaque
    // black gives alpha 1 and grey 0.5; over an empty pixel it gives alpha 0.5 and stays pure
    // white, so soft edges pick up no dark fringe. The caller keeps x and y inside the canvas.
    void Over(int x, int y, Rgba s) {
        Rgba& d = px_[static_cast<size_t>(y * w_ + x)];
        const float a = s.a + d.a * (1.0f - s.a);
        // Both layers are transparent here, and the divisions below would be by zero.
        if (a <= 0.0f) return;
        d.r = (s.r * s.a + d.r * d.a * (1.0f - s.a)) / a;
        d.g = (s.g * s.a + d.g * d.a * (1.0f - s.a)) / a;
        d.b = (s.b * s.a + d.b * d.a * (1.0f - s.a)) / a;
        d.a = a;
    }
    int w_, h_;
    std::vector<Rgba> px_;
};

// Like the other shape functions, negative inside, 0 on the edge and positive outside, in pixels.
float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

// A rectangle centred at (cx, cy) with half sizes hw, hh and corner radius r.
float RoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    // qx and qy are measured from the box shrunk by r on each side. The hypot term covers points
    // beyond that inner box, the min term points within it, and taking off r rounds the corners.
    // With hh = 43 and r = 43, a point 43 above the centre has qy = 43 and gets 43 + 0 - 43 = 0,
    // exactly on the edge.
    const float qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           r;
}

// A segment from (ax, ay) to (bx, by) with round ends, radius r.
float Capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // t is the nearest point along the segment, clamped to its ends, which makes the caps round.
    // For a segment from (182, 180) to (182, 270) with r = 19, the point (182, 160) clamps to t =
    // 0 and gets 20 - 19 = 1. The two ends must differ, as the squared length is the divisor.
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - r;
}

class Font {
public:
    bool Load(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(in), {});
        // A file that cannot be opened leaves data_ empty, and testing that first keeps stb from
        // parsing an empty buffer.
        return !data_.empty() &&
               stbtt_InitFont(&info_, reinterpret_cast<const unsigned char*>(data_.data()), 0);
    }
    // The text's coverage, `pixels` high, thickened by `bold` pixels all round.
    std::vector<unsigned char> Render(const std::string& text, float pixels, int bold, int& w,
                                      int& h) const {
        // Works in three passes: add up the advances to size the mask, draw the glyphs into it,
        // then thicken the result. Each char is taken as one code point, which suits plain ASCII
        // such as the place numerals. The mask's size goes back through w and h.
        const float scale = stbtt_ScaleForPixelHeight(&info_, pixels);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
        float width = 0.0f;
        for (char ch : text) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info_, ch, &advance, &bearing);
            width += static_cast<float>(advance) * scale;
        }
        // Thickening spreads ink by up to `bold` pixels, so the margin must be at least that wide;
        // bold = 9 gives 11 on each side.
        const int pad = bold + 2;
        w = static_cast<int>(std::ceil(width)) + 2 * pad;
        // stb gives descent as a negative number, so the subtraction adds the parts above and
        // below the baseline.
        h = static_cast<int>(std::ceil(static_cast<float>(ascent - descent) * scale)) + 2 * pad;
        std::vector<unsigned char> plain(static_cast<size_t>(w * h), 0);
        float pen = static_cast<float>(pad);
        const int baseline =
            pad + static_cast<int>(std::lround(static_cast<float>(ascent) * scale));
        for (char ch : text) {
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0, advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info_, ch, &advance, &bearing);
            stbtt_GetCodepointBitmapBox(&info_, ch, scale, scale, &x0, &y0, &x1, &y1);
            // The glyph's box is relative to the pen on the baseline with y pointing down, so y0
            // is negative for a glyph that rises above it.
            const int gx = static_cast<int>(std::lround(pen)) + x0, gy = baseline + y0;
            std::vector<unsigned char> glyph(static_cast<size_t>((x1 - x0) * (y1 - y0)));
            stbtt_MakeCodepointBitmap(&info_, glyph.data(), x1 - x0, y1 - y0, x1 - x0, scale, scale,
                                      ch);
            for (int y = 0; y < y1 - y0; ++y)
                for (int x = 0; x < x1 - x0; ++x) {
                    const int px = gx + x, py = gy + y;
                    if (px < 0 || py < 0 || px >= w || py >= h) continue;
                    unsigned char& d = plain[static_cast<size_t>(py * w + px)];
                    // The larger value wins where neighbouring glyph boxes overlap, so an empty
                    // corner cannot erase ink and the byte cannot overflow.
                    d = std::max(d, glyph[static_cast<size_t>(y * (x1 - x0) + x)]);
                }
            pen += static_cast<float>(advance) * scale;
        }
        // Each pixel takes the strongest coverage within a disc of radius `bold`, read from the
        // untouched plain mask; writing in place would let the growth feed on itself. The work
        // rises with the square of `bold`: 9 means 19 x 19 = 361 offsets per pixel.
        std::vector<unsigned char> thick(plain.size(), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char best = 0;
                for (int dy = -bold; dy <= bold; ++dy)
                    for (int dx = -bold; dx <= bold; ++dx) {
                        if (dx * dx + dy * dy > bold * bold) continue;
                        const int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                        best = std::max(best, plain[static_cast<size_t>(sy * w + sx)]);
                    }
                thick[static_cast<size_t>(y * w + x)] = best;
            }
        return thick;
    }

private:
    // stb keeps a pointer into these bytes rather than a copy, so they must stay alive and
    // unchanged while info_ is in use.
    std::vector<char> data_;
    stbtt_fontinfo info_{};
};

// Centres a line of text on (cx, cy) of the picture, with a dark outline beneath.
void Label(Canvas& c, const Font& font, const std::string& text, float pixels, float cx, float cy,
           Rgba colour, Rgba outline) {
    int w = 0, h = 0;
    const std::vector<unsigned char> under = font.Render(text, pixels, 9, w, h);
    const int x0 = static_cast<int>(cx) - w / 2, y0 = static_cast<int>(cy) - h / 2;
    c.Stamp(under, w, h, x0, y0 + 3, outline);
    const std::vector<unsigned char> face = font.Render(text, pixels, 4, w, h);
    c.Stamp(face, w, h, x0, y0, colour);
}

// A medal for a place: gold, silver, bronze, then blue, each with a ribbon and the numeral.
Canvas Medal(const Font& font, int place) {
    static const Rgba kMetal[] = {{1.0f, 0.78f, 0.16f, 1},
                                  {0.8f, 0.84f, 0.9f, 1},
                                  {0.86f, 0.52f, 0.26f, 1},
                                  {0.3f, 0.55f, 0.95f, 1}};
    // Places from 4 up share the last entry: place 6 gives min(6, 4) - 1 = 3, blue. place must be
    // at least 1.
    const Rgba metal = kMetal[std::min(place, 4) - 1];
    const Rgba dark = Mix(metal, {0, 0, 0, 1}, 0.35f);
    const Rgba light = Mix(metal, {1, 1, 1, 1}, 0.45f);
    Canvas c(256, 256);
    const Rgba ribbonA{0.85f, 0.2f, 0.28f, 1}, ribbonB{0.2f, 0.4f, 0.85f, 1};
    // The ribbons go first so that the disc hides their lower ends.
    c.Fill([](float x, float y) { return Capsule(x, y, 92, 10, 112, 120, 22); }, ribbonA);
    c.Fill([](float x, float y) { return Capsule(x, y, 164, 10, 144, 120, 22); }, ribbonB);
    c.Fill([](float x, float y) { return Circle(x, y, 128, 150, 100); }, dark);
    // Ten pixels smaller than the dark disc beneath, which leaves that one showing as a rim.
    c.Fill([](float x, float y) { return Circle(x, y, 128, 150, 90); },
           [metal, light](float, float y) {
               // The light tint starts at y = 60, the top of this disc, and reaches the plain
               // metal at y = 210.
               return Mix(light, metal, std::clamp((y - 60) / 150, 0.0f, 1.0f));
           });
    // Taking the absolute distance turns the circle into a ring 3 pixels either side of its edge,
    // from radius 73 to 79.
    c.Fill([](float x, float y) { return std::abs(Circle(x, y, 128, 150, 76)) - 3; },
           Mix(dark, metal, 0.5f));
    Label(c, font, std::to_string(place), 128, 128, 152, {1, 1, 1, 1},
          Mix(dark, {0, 0, 0, 1}, 0.4f));
    return c;
}

Canvas BarBack() {
    Canvas c(580, 90);
    // The half sizes leave 2 pixels free on every side for the soft edge, and a radius equal to
    // the half height makes the ends fully round.
    c.Fill([](float x, float y) { return RoundBox(x, y, 290, 45, 288, 43, 43); },
           Rgba{0.05f, 0.06f, 0.12f, 1});
    c.Fill([](float x, float y) { return RoundBox(x, y, 290, 45, 280, 35, 35); },
           Rgba{0.22f, 0.25f, 0.38f, 1});
    return c;
}

Canvas BarFill() {
    // Same canvas size and same box as the inner part of BarBack, so the two pictures line up when
    // laid over each other. Change them together.
    Canvas c(580, 90);
    const Rgba top{0.55f, 0.95f, 0.45f, 1}, bottom{0.15f, 0.7f, 0.25f, 1};
    c.Fill([](float x, float y) { return RoundBox(x, y, 290, 45, 280, 35, 35); },
           [top, bottom](float, float y) {
               // The gradient spans the box's height, y = 10 to 80, so the middle at y = 45 is an
               // even mix.
               return Mix(top, bottom, std::clamp((y - 10) / 70, 0.0f, 1.0f));
           });
    // A translucent highlight over the upper half, from y = 19 to 37.
    c.Fill([](float x, float y) { return RoundBox(x, y, 290, 28, 262, 9, 9); },
           Rgba{1, 1, 1, 0.35f});
    return c;
}

// A finger that has dragged down the screen: dots where it has been, an arrow the way it went.
Canvas TutorialHint() {
    Canvas c(360, 360);
    for (int i = 0; i < 4; ++i) {
        // Centres fall at y = 30, 68, 106 and 144 while opacity climbs from 0.3 to 0.9, so the
        // trail grows stronger towards the finger, which shares its x of 182.
        const float y = 30 + 38.0f * static_cast<float>(i);
        c.Fill([y](float x, float py) { return Circle(x, py, 182, y, 10); },
               Rgba{1, 1, 1, 0.3f + 0.2f * static_cast<float>(i)});
    }
    const Rgba arrow{1, 1, 1, 0.95f}, shadow{0.12f, 0.12f, 0.18f, 0.8f};
    // The shadow is drawn first and 5 pixels larger, so it shows as a border round the arrow.
    for (const auto& [colour, grow] : {std::pair{shadow, 5.0f}, std::pair{arrow, 0.0f}}) {
        // A plain copy, because lambdas cannot capture structured bindings before C++20.
        const float g = grow;
        c.Fill(
            [g](float x, float y) {
                // The smallest of several distances is their union, and subtracting g pushes the
                // joint edge outwards by g pixels.
                return std::min({Capsule(x, y, 78, 60, 78, 230, 9),
                                 Capsule(x, y, 78, 236, 50, 204, 9),
                                 Capsule(x, y, 78, 236, 106, 204, 9)}) -
                       g;
            },
            colour);
    }
    const Rgba outline{0.12f, 0.12f, 0.18f, 1}, skin{1.0f, 0.86f, 0.72f, 1};
    // Palm, the pointing finger up, a thumb to the side; the outline first.
    auto hand = [](float grow) {
        // Captures grow by value, so the returned function stays valid after hand has returned.
        return [grow](float x, float y) {
            const float palm = RoundBox(x, y, 212, 290, 52, 46, 26);
            // Runs down to y = 289, well into the palm that starts at y = 244, so the union has no
            // gap.
            const float finger = Capsule(x, y, 182, 180, 182, 270, 19);
            const float thumb = Capsule(x, y, 160, 290, 130, 260, 16);
            const float knuckles = Capsule(x, y, 206, 246, 250, 246, 18);
            return std::min({palm, finger, thumb, knuckles}) - grow;
        };
    };
    // The hand grown by 7 pixels goes down first; the skin then covers all but a rim, with no
    // lines where the parts meet.
    c.Fill(hand(7), outline);
    c.Fill(hand(0), skin);
    c.Fill([](float x, float y) { return RoundBox(x, y, 182, 180, 10, 9, 6); },
           Rgba{1, 0.95f, 0.9f, 1});
    return c;
}

// Saves the picture and, once that has worked, a small JSON sprite description beside it.
bool Write(const Canvas& c, const std::filesystem::path& dir, const std::string& name) {
    const std::filesystem::path png = dir / (name + ".png");
    if (!c.Save(png)) {
        std::fprintf(stderr, "ui_pictures: cannot write %s\n", png.string().c_str());
        return false;
    }
    std::ofstream sprite(dir / (name + ".json"));
    // The texture path is fixed and does not follow dir, so the output has to end up in
    // textures/ui for the sprite to find its picture.
    sprite << "{\n  \"type\": \"Sprite\",\n  \"texture\": \"textures/ui/" << name << ".png\"\n}\n";
    return static_cast<bool>(sprite);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ui_pictures FONT.ttf OUTPUT_DIR\n");
        return 2;
    }
    Font font;
    if (!font.Load(argv[1])) {
        std::fprintf(stderr, "ui_pictures: cannot read the font %s\n", argv[1]);
        return 1;
    }
    const std::filesystem::path dir = argv[2];
    // Does nothing when the directory is already there, and throws if it cannot be made.
    std::filesystem::create_directories(dir);
    bool ok = true;
    for (int place = 1; place <= 8; ++place)
        ok = Write(Medal(font, place), dir, "place_" + std::to_string(place)) && ok;
    ok = Write(BarBack(), dir, "progress_bar_back") && ok;
    ok = Write(BarFill(), dir, "progress_bar_fill") && ok;
    ok = Write(TutorialHint(), dir, "tutorial_hint") && ok;
    return ok ? 0 : 1;
}
