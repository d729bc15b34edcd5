#pragma once
// The toy car, built from rounded boxes and wheels, and the palette pictures its skins wear.
// Every vertex of one part points at the middle of one palette cell, so a skin's picture
// recolours the body while the cells for tyres, glass and lights stay the same in every skin.
//
// The meshes are in the space of the car's rig, whose -x is the car's front and +z its left
// side: the front part (bonnet, cabin, front lights) sits on the rig's "Front" object, the rear
// part on "Back", which slides back while the car is stretched for a flick.

#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "engine/math/mathf.hpp"
#include "engine/render/image.hpp"

namespace car_model {

// Cells of the 4 x 4 palette, row by row from the picture's top.
enum Cell : int {
    kBody = 0,
    kShade = 1,   // the lower skirt and bumpers
    kAccent = 2,  // roof, spoiler
    kRim = 3,
    kTyre = 4,
    kGlass = 5,
    kHeadlight = 6,
    kTaillight = 7,
    kTrim = 8,  // grille, dark details
    kSpring = 9,
    kCellCount = 10,
};

constexpr int kGrid = 4;      // cells per row and column
constexpr int kCellSize = 4;  // pixels per cell side

// Where the middle of a cell is in texture coordinates (v = 0 at the picture's bottom).
engine::Vector2 CellUV(Cell cell);
// Which cell a texture coordinate falls in.
Cell CellAt(engine::Vector2 uv);

struct MeshData {
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector2> uv;
    std::vector<int> triangles;
};

// How finely a part is built. Level 0 is the car up close; the coarser levels are drawn for
// cars further from the camera (the distances are the car prefabs' "lods"), with the same shape
// and the same palette cells, so a skin looks the same on every level.
struct Detail {
    int roundSteps;  // rings round each rounded edge; 0 bevels them in one cut
    int wheelSides;  // sides of wheels and the spring
};
constexpr Detail kDetails[] = {{2, 18}, {1, 12}, {0, 8}};
constexpr int kDetailLevels = static_cast<int>(std::size(kDetails));

MeshData BuildFront(int level = 0);
MeshData BuildBack(int level = 0);
// One wheel, its axle along z, centred on the origin.
MeshData BuildWheel(int level = 0);
// The stretch spring: shaped like the built-in cylinder (2 tall along y, 1 across) with ribs.
MeshData BuildCoil(int level = 0);

// Every mesh file the tool writes under meshes/car/: each part at level 0 as "car_<part>.json",
// at the coarser levels as "car_<part>_lod<level>.json".
struct Part {
    std::string file;
    MeshData mesh;
};
std::vector<Part> Parts();

// A skin's colours; the cells every skin shares come from the car itself.
struct Palette {
    std::string id;
    engine::Color body, shade, accent, rim;
};

engine::Image PalettePicture(const Palette& palette);
// The mesh as the game's mesh asset file.
std::string MeshJson(const MeshData& mesh);

}  // namespace car_model
