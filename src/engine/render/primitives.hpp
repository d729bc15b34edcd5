#pragma once
// The built-in shapes, sized like the usual editor primitives so that authored scales read the
// same: box 1 x 1 x 1, sphere of diameter 1, cylinder and capsule 2 tall and 1 across, plane
// 10 x 10 facing +y, all centred on the origin. The ramp is a 1 x 1 x 1 wedge that climbs along
// +z, from the bottom at z = -0.5 to the top at z = +0.5. Faces point outwards: each triangle's
// normal cross(b - a, c - a) faces away from the shape, as the physics meshes expect.

#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/core/mesh.hpp"
#include "engine/core/reflect.hpp"

namespace engine {

class World;

enum class PrimitiveType { None, Box, Sphere, Cylinder, Capsule, Plane, Ramp };

template <>
struct EnumNames<PrimitiveType> {
    static constexpr std::array names{
        std::pair{std::string_view("None"), PrimitiveType::None},
        std::pair{std::string_view("Box"), PrimitiveType::Box},
        std::pair{std::string_view("Sphere"), PrimitiveType::Sphere},
        std::pair{std::string_view("Cylinder"), PrimitiveType::Cylinder},
        std::pair{std::string_view("Capsule"), PrimitiveType::Capsule},
        std::pair{std::string_view("Plane"), PrimitiveType::Plane},
        std::pair{std::string_view("Ramp"), PrimitiveType::Ramp},
    };
};

// A new mesh of that shape, with normals and texture coordinates; null for None.
std::shared_ptr<Mesh> MakePrimitiveMesh(PrimitiveType type);

// One shared mesh of each shape per world, made on first use.
class PrimitiveMeshes {
public:
    static PrimitiveMeshes& Of(World& world);
    const std::shared_ptr<Mesh>& Get(PrimitiveType type);

private:
    std::array<std::shared_ptr<Mesh>, 7> meshes_;
};

}  // namespace engine
