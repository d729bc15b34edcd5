// The toy car's maker: outward faces, every vertex on a palette cell, the shape within the car's
// collider, coarser levels of the same shape for cars further off, and the committed meshes and
// palette pictures its output.

#include "car_model.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Vector3;

// Each part at every level of detail, as the tool writes them.
const std::vector<car_model::Part>& Parts() {
    static const std::vector<car_model::Part> parts = car_model::Parts();
    return parts;
}

class CarModelTest : public ::testing::TestWithParam<car_model::Part> {};

TEST_P(CarModelTest, FacesPointOutAndEveryVertexReadsOneCell) {
    const car_model::MeshData& m = GetParam().mesh;
    ASSERT_FALSE(m.triangles.empty());
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    ASSERT_EQ(m.uv.size(), m.vertices.size());
    Vector3 centre(0.0f);
    for (const Vector3& v : m.vertices)
        centre += v;
    centre /= static_cast<float>(m.vertices.size());
    for (size_t i = 0; i < m.triangles.size(); i += 3) {
        const int a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
        // Each face agrees with its corners' normals (which the renderer lights and culls by).
        const Vector3 face =
            glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        ASSERT_GE(glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]), 0.0f) << i;
        // A triangle never spans two cells, so no colour bleeds across it.
        ASSERT_EQ(car_model::CellAt(m.uv[a]), car_model::CellAt(m.uv[b]));
        ASSERT_EQ(car_model::CellAt(m.uv[a]), car_model::CellAt(m.uv[c]));
    }
    for (const engine::Vector2& uv : m.uv)
        ASSERT_EQ(uv, car_model::CellUV(car_model::CellAt(uv)));
}

TEST_P(CarModelTest, TheCommittedMeshIsTheToolsOutput) {
    const std::filesystem::path file =
        std::filesystem::path(SPRINGSHOT_ASSETS) / "meshes" / "car" / GetParam().file;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), car_model::MeshJson(GetParam().mesh))
        << file << ": run build/tools/car_model/springshot_car_model";
}

INSTANTIATE_TEST_SUITE_P(Parts, CarModelTest, ::testing::ValuesIn(Parts()), [](const auto& info) {
    std::string n = info.param.file;
    return n.substr(0, n.find('.'));
});

// A coarser level is the same part from further off: fewer triangles, the same size to
// within the rounding it leaves out, and the same palette cells, so every skin looks the same on
// it.
TEST(CarModelDetailTest, CoarserLevelsAreTheSamePartAtFewerTriangles) {
    using Build = car_model::MeshData (*)(int);
    for (const Build build : {Build{car_model::BuildFront}, Build{car_model::BuildBack},
                              Build{car_model::BuildWheel}, Build{car_model::BuildCoil}}) {
        const car_model::MeshData full = build(0);
        const auto box = [](const car_model::MeshData& m) {
            Vector3 lo(1e9f), hi(-1e9f);
            for (const Vector3& v : m.vertices) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            return std::pair{lo, hi};
        };
        const auto cells = [](const car_model::MeshData& m) {
            std::set<int> out;
            for (const engine::Vector2& uv : m.uv)
                out.insert(car_model::CellAt(uv));
            return out;
        };
        size_t finer = full.triangles.size();
        for (int level = 1; level < car_model::kDetailLevels; ++level) {
            const car_model::MeshData coarse = build(level);
            EXPECT_LT(coarse.triangles.size(), finer) << "level " << level;
            finer = coarse.triangles.size();
            EXPECT_EQ(cells(coarse), cells(full)) << "level " << level;
            const auto [lo, hi] = box(coarse);
            const auto [fullLo, fullHi] = box(full);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(lo[i], fullLo[i], 0.02f) << "level " << level << " axis " << i;
                EXPECT_NEAR(hi[i], fullHi[i], 0.02f) << "level " << level << " axis " << i;
            }
        }
    }
}

// Each level draws a whole car (both halves, four wheels and the spring) in less than two thirds
// of the triangles of the one before; the furthest in a few hundred, against thousands up close.
TEST(CarModelDetailTest, TheFurthestCarIsAFewHundredTriangles) {
    const auto car = [](int level) {
        return (car_model::BuildFront(level).triangles.size() +
                car_model::BuildBack(level).triangles.size() +
                4 * car_model::BuildWheel(level).triangles.size() +
                car_model::BuildCoil(level).triangles.size()) /
               3;
    };
    EXPECT_GT(car(0), 3000u);
    for (int level = 1; level < car_model::kDetailLevels; ++level)
        EXPECT_LT(3 * car(level), 2 * car(level - 1)) << "level " << level;
    EXPECT_LT(car(car_model::kDetailLevels - 1), 800u);
}

// The body stays inside the car's box collider (0.9 wide, from 0.04 to 0.44 high, 1.5 long):
// what is drawn is what collides, give or take the bumpers' rubber and the roof.
TEST(CarModelShapeTest, TheBodyFitsTheCollider) {
    // The rig's Front object sits 0.35 ahead (towards -x) of the rig's middle.
    float minX = 1e9f, maxX = -1e9f, maxZ = 0.0f, maxY = 0.0f;
    for (const Vector3& v : car_model::BuildFront().vertices) {
        minX = std::min(minX, v.x - 0.35f);
        maxZ = std::max(maxZ, std::abs(v.z));
        maxY = std::max(maxY, v.y);
    }
    for (const Vector3& v : car_model::BuildBack().vertices) {
        maxX = std::max(maxX, v.x);
        maxZ = std::max(maxZ, std::abs(v.z));
    }
    EXPECT_GT(minX, -0.78f);
    EXPECT_LT(maxX, 0.78f);
    EXPECT_LT(maxZ, 0.45f);
    EXPECT_LT(maxY, 0.65f);
}

TEST(CarModelPaletteTest, TyresAndGlassAreTheSameInEverySkinAndTheBodyIsTheSkins) {
    const car_model::Palette red{
        "red", {0.9f, 0.1f, 0.1f, 1}, {0.6f, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    const car_model::Palette blue{
        "blue", {0.1f, 0.2f, 0.9f, 1}, {0, 0, 0.6f, 1}, {1, 1, 0, 1}, {1, 1, 1, 1}};
    const engine::Image a = car_model::PalettePicture(red), b = car_model::PalettePicture(blue);
    ASSERT_EQ(a.width, car_model::kGrid * car_model::kCellSize);
    const auto texel = [](const engine::Image& img, car_model::Cell cell) {
        const engine::Vector2 uv = car_model::CellUV(cell);
        const std::uint8_t* p = img.At(static_cast<int>(uv.x * img.width),
                                       static_cast<int>((1.0f - uv.y) * img.height));
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    for (const car_model::Cell shared :
         {car_model::kTyre, car_model::kGlass, car_model::kHeadlight, car_model::kTaillight}) {
        EXPECT_EQ(texel(a, shared), texel(b, shared)) << shared;
    }
    const auto tyre = texel(a, car_model::kTyre);
    EXPECT_LT(tyre[0] + tyre[1] + tyre[2], 3 * 50) << "tyres are dark";
    EXPECT_EQ(texel(a, car_model::kBody), (std::array<int, 3>{230, 26, 26}));
    EXPECT_NE(texel(a, car_model::kBody), texel(b, car_model::kBody));
}

}  // namespace
