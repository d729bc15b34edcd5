// Writes the toy car's meshes and every skin's palette picture, or checks that the committed
// ones are up to date.
//
//   springshot_car_model [--check] [--assets DIR] [--palettes FILE]
//
// The palettes file lists each skin's body, shade, accent and rim colours as "#rrggbb"; the
// pictures go to textures/skins/<id>.png, the meshes to meshes/car/.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "car_model.hpp"
#include "engine/core/json.hpp"

#ifndef SPRINGSHOT_ASSETS_DIR
// Used when the build defines no assets folder. Being relative, it is looked up from the directory
// the tool is run in.
#define SPRINGSHOT_ASSETS_DIR "assets"
#endif
#ifndef CAR_PALETTES
#define CAR_PALETTES "palettes.json"
#endif

namespace {

// Reads in binary so that Put compares the exact bytes, with no newline translation. The result
// comes from the file stream, not the string stream, so an empty file succeeds with empty text
// while one that can't be opened fails.
bool ReadFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return static_cast<bool>(in);
}

// Takes exactly "#" and six hex digits of either case. On failure `out` keeps its old value. Alpha
// is always 1.
bool HexColour(const std::string& text, engine::Color& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    unsigned value = 0;
    for (size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0) return false;
        // Each digit shifts the earlier ones up four bits, so "#ff8000" ends as 0xff8000, which
        // splits below into 255, 128 and 0, or about 1.0, 0.502 and 0.0.
        value = value * 16 + static_cast<unsigned>(d);
    }
    out = {((value >> 16) & 255) / 255.0f, ((value >> 8) & 255) / 255.0f, (value & 255) / 255.0f,
           1.0f};
    return true;
}

// Writes, or in check mode compares; counts a difference as stale.
bool Put(const std::filesystem::path& file, const std::string& bytes, bool check, int& stale) {
    // A file that can't be read counts as stale too. Returning true even then lets the caller go
    // on and report every stale mesh in one run; false is kept for failed writes.
    if (check) {
        std::string old;
        if (!ReadFile(file, old) || old != bytes) {
            std::fprintf(stderr, "%s: not what springshot_car_model makes; run it again\n",
                         file.string().c_str());
            ++stale;
        }
        return true;
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    // Catches a failed open as well, since output to an unopened stream leaves it in a failed
    // state.
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", file.string().c_str());
        return false;
    }
    std::printf("%s: %zu bytes\n", file.string().c_str(), bytes.size());
    return true;
}

}  // namespace

// Reads and validates all the palettes first, then handles the meshes, then the pictures. Exit
// code 2 means bad arguments; 1 means an error or, when checking, something stale.
int main(int argc, char** argv) {
    bool check = false;
    std::filesystem::path assets = SPRINGSHOT_ASSETS_DIR, palettesFile = CAR_PALETTES;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            // An option given last without its value fails the `i + 1 < argc` test and falls
            // through to the usage message.
            check = true;
        } else if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc) {
            assets = argv[++i];
        } else if (std::strcmp(argv[i], "--palettes") == 0 && i + 1 < argc) {
            palettesFile = argv[++i];
        } else {
            std::fprintf(
                stderr, "usage: springshot_car_model [--check] [--assets DIR] [--palettes FILE]\n");
            return 2;
        }
    }
    std::string text;
    if (!ReadFile(palettesFile, text)) {
        std::fprintf(stderr, "%s: cannot read\n", palettesFile.string().c_str());
        return 1;
    }
    // Filled completely before any output, so a bad palette ends the run with no file written.
    std::vector<car_model::Palette> palettes;
    try {
        const engine::Json doc = engine::ParseJson(text);
        for (const engine::Json& p : doc.at("palettes")) {
            car_model::Palette palette;
            palette.id = p.at("id").get<std::string>();
            const bool ok = HexColour(p.at("body").get<std::string>(), palette.body) &&
                            HexColour(p.at("shade").get<std::string>(), palette.shade) &&
                            HexColour(p.at("accent").get<std::string>(), palette.accent) &&
                            HexColour(p.at("rim").get<std::string>(), palette.rim);
            // The id becomes a file name. Without slashes or dots in it, the picture stays
            // directly inside textures/skins.
            if (!ok || palette.id.empty() ||
                palette.id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") !=
                    std::string::npos) {
                std::fprintf(stderr,
                             "%s: palette \"%s\" needs an id of a-z, 0-9, _ and four "
                             "#rrggbb colours\n",
                             palettesFile.string().c_str(), palette.id.c_str());
                return 1;
            }
            palettes.push_back(palette);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", palettesFile.string().c_str(), e.what());
        return 1;
    }

    // Shared by the mesh and picture checks; it stays 0 when writing.
    int stale = 0;
    const std::filesystem::path meshes = assets / "meshes" / "car";
    for (const car_model::Part& part : car_model::Parts())
        if (!Put(meshes / part.file, car_model::MeshJson(part.mesh), check, stale)) return 1;
    for (const car_model::Palette& palette : palettes) {
        const std::filesystem::path file = assets / "textures" / "skins" / (palette.id + ".png");
        // PNG bytes come out the same for the same pixels, so the check compares pixels.
        const engine::Image picture = car_model::PalettePicture(palette);
        if (check) {
            std::string error;
            const engine::Image old = engine::Image::Load(file, error);
            // The sizes need comparing as well as the pixels: an 8x32 and a 16x16 picture both
            // hold 1024 bytes of rgba.
            if (old.width != picture.width || old.height != picture.height ||
                old.rgba != picture.rgba) {
                std::fprintf(stderr, "%s: not what springshot_car_model makes; run it again\n",
                             file.string().c_str());
                ++stale;
            }
            continue;
        }
        std::string error;
        std::filesystem::create_directories(file.parent_path());
        if (!picture.WritePng(file, error)) {
            std::fprintf(stderr, "%s: %s\n", file.string().c_str(), error.c_str());
            return 1;
        }
        std::printf("%s: %dx%d\n", file.string().c_str(), picture.width, picture.height);
    }
    // The count is reduced to 0 or 1 because exit codes may be cut to eight bits, where 256 would
    // read as success.
    return stale ? 1 : 0;
}
