/*
 * Turns the state of a world into a flat list of draw commands for one frame. Build reads the
 * camera first, then the first live light and environment, and only then walks the renderers,
 * because culling, shadow and fog flags depend on those earlier results. Blob shadows, particles
 * and trails are generated afterwards as triangles in one shared vertex and index buffer, and
 * their commands name ranges of it. The final sorts bring equal meshes and materials together and
 * put transparent things back to front, and InstanceRun and DynamicRun then measure how many
 * neighbouring commands can be drawn as one.
 */
#include "engine/render/draw_list.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_registry.hpp"
#include "engine/render/trail_renderer.hpp"

namespace engine {

// Only the flags of the optional parts are reset; their other fields, and the camera's matrices,
// keep old values. Test hasCamera, hasLight and the enabled flags before reading what belongs to
// them. Clearing a vector keeps its capacity, so refilling a list of similar size allocates
// nothing.
void DrawList::Clear() {
    hasCamera = false;
    hasLight = false;
    opaque.clear();
    casters.clear();
    shadows.clear();
    shadowMap.enabled = false;
    surroundings.enabled = false;
    transparent.clear();
    vertices.clear();
    indices.clear();
}

namespace {

// A negative determinant means the transform turns triangles inside out, which reverses their
// winding. A scale of (-1, 1, 1) gives -1 and is mirrored; (-1, -1, 1) gives +1 and is not.
bool Mirrored(const DrawCommand& c) {
    return glm::determinant(glm::mat3(c.model)) < 0.0f;
}

}  // namespace

// Counts the commands from i on that draw the same version of the same mesh, so they can go out as
// one instanced draw. The index i must be valid, and the result is at least 1, so a caller
// stepping by it always advances. Without sameMaterial, material, flags and mirroring are ignored,
// which suits a pass that needs only the geometry.
std::size_t InstanceRun(const std::vector<DrawCommand>& commands, std::size_t i,
                        bool sameMaterial) {
    const DrawCommand& a = commands[i];
    if (a.shape != DrawShape::Mesh) return 1;
    const bool mirrored = sameMaterial && Mirrored(a);
    std::size_t j = i + 1;
    for (; j < commands.size(); ++j) {
        const DrawCommand& b = commands[j];
        if (b.shape != DrawShape::Mesh || b.meshId != a.meshId || b.meshVersion != a.meshVersion)
            break;
        // Everything that is set once for a whole instanced draw has to match. Mirroring is among
        // it because one draw has one winding: a mirrored copy between two plain ones splits them
        // into three runs.
        if (sameMaterial && (b.material != a.material || b.shadowed != a.shadowed ||
                             b.fogged != a.fogged || Mirrored(b) != mirrored))
            break;
    }
    return j - i;
}

// Counts neighbouring generated commands whose index ranges follow each other without a gap, so
// that one draw covers them. Ranges starting at 0 and 6 with 6 indices each join into 12; a third
// one starting at 18 ends the run. Only neighbours join, so the back-to-front order survives.
std::size_t DynamicRun(const std::vector<DrawCommand>& commands, std::size_t i) {
    const DrawCommand& a = commands[i];
    if (a.shape == DrawShape::Mesh) return 1;
    std::uint32_t end = a.firstIndex + a.indexCount;
    std::size_t j = i + 1;
    for (; j < commands.size(); ++j) {
        const DrawCommand& b = commands[j];
        if (b.shape != a.shape || b.material != a.material || b.firstIndex != end) break;
        end += b.indexCount;
    }
    return j - i;
}

namespace {

Vector4 ToVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Blends linearly, alpha included. t is not clamped, so values outside 0..1 run past the end
// colours.
Vector4 Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Appends a quad (corners in order around it) as two triangles.
void Quad(DrawList& out, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
          const Vector4& color) {
    // Taken before the corners are appended, since indices count from the start of the shared
    // buffer. With 4 vertices already there, the two triangles are 4, 5, 6 and 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    out.vertices.push_back({a, color, {0.0f, 0.0f}});
    out.vertices.push_back({b, color, {1.0f, 0.0f}});
    out.vertices.push_back({c, color, {1.0f, 1.0f}});
    out.vertices.push_back({d, color, {0.0f, 1.0f}});
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The command covers every index appended since `first`, so call it right after the geometry is
// written and before anything else is appended. With first at 12 and 18 indices in the list, it
// draws 6.
DrawCommand Dynamic(DrawShape shape, const Material* material, std::uint32_t first,
                    const DrawList& out, float depth) {
    DrawCommand c;
    c.shape = shape;
    c.material = material;
    c.firstIndex = first;
    c.indexCount = static_cast<std::uint32_t>(out.indices.size()) - first;
    c.depth = depth;
    return c;
}

void AddShadows(World& world, DrawList& out, const DrawListOptions& options,
                std::vector<std::pair<const Component*, Bounds>>& bodies) {
    if (bodies.empty()) return;
    // Bodies made of several renderers cast one shadow around all of them.
    size_t casters = 0;
    // Merges in place: the first `casters` entries are the finished ones. That count never passes
    // i, so no entry is overwritten before it is read. Entries for A, B, A become A with both
    // boxes, then B.
    for (size_t i = 0; i < bodies.size(); ++i) {
        size_t j = 0;
        while (j < casters && bodies[j].first != bodies[i].first)
            ++j;
        if (j == casters) {
            bodies[casters++] = bodies[i];
        } else {
            bodies[j].second.Encapsulate(bodies[i].second);
        }
    }
    bodies.resize(casters);
    for (const auto& [body, b] : bodies) {
        // Straight down from the body's middle, past its own colliders.
        GroundHit hit;
        // The ray starts at the middle of the box, so half its height is added to the range;
        // shadowMaxDistance then counts from the underside.
        if (!options.shadowProbe.groundBelow(world, b.center,
                                             b.extents.y + options.shadowMaxDistance,
                                             body->gameObject().layer(), hit)) {
            continue;
        }
        // Zero when the ground lies above the underside of the box, as on a slope or when the body
        // sinks in, so that fade never exceeds 1.
        const float height = std::max(0.0f, hit.distance - b.extents.y);
        const float fade = 1.0f - height / options.shadowMaxDistance;
        // A blob widens as the body rises: 1.15 times the larger horizontal half extent on the
        // ground, 1.5 times at shadowMaxDistance, where the fade reaches zero.
        const float radius = std::max(b.extents.x, b.extents.z) *
                             (1.15f + 0.35f * height / options.shadowMaxDistance);
        float opacity = options.shadowOpacity * fade;
        if (out.shadowMap.enabled) {
            // With a shadow map the blob is held back near the ground and comes in over half a
            // unit above blobLiftWithMap. For a lift of 1, a height of 1.25 gives half strength
            // and 1.5 gives full strength, before the fade.
            opacity = options.shadowOpacityWithMap * fade *
                      std::clamp((height - options.blobLiftWithMap) / 0.5f, 0.0f, 1.0f);
        }
        if (opacity <= 0.0f || radius <= 0.0f) continue;
        // Normalising a zero vector would give NaN corners, so a hit without a normal counts as
        // level ground.
        Vector3 n = glm::length(hit.normal) > 0.0f ? glm::normalize(hit.normal) : kVectorUp;
        Vector3 t1 = glm::cross(n, kVectorForward);
        // The cross product vanishes when the normal points along the forward axis, as on a wall
        // facing that way; the right axis is then certain to work.
        if (glm::length(t1) < 1e-4f) t1 = glm::cross(n, kVectorRight);
        t1 = glm::normalize(t1) * radius;
        const Vector3 t2 = glm::normalize(glm::cross(t1, n)) * radius;
        // Lifted slightly off the surface, so that the disc does not fight the ground for the same
        // depth.
        const Vector3 c = hit.point + n * 0.01f;
        const auto first = static_cast<std::uint32_t>(out.indices.size());
        Quad(out, c - t1 - t2, c + t1 - t2, c + t1 + t2, c - t1 + t2, {0.0f, 0.0f, 0.0f, opacity});
        out.shadows.push_back(Dynamic(DrawShape::SoftDisc, nullptr, first, out,
                                      glm::distance(out.cameraPosition, c)));
    }
}

// Builds one camera-facing quad for each particle and one command for each system. camRight and
// camUp must be the camera's unit axes, because they set the size of the quads.
void AddParticles(World& world, DrawList& out, const Vector3& camRight, const Vector3& camUp) {
    for (const Ref<ParticleSystem>& ref : RenderRegistry::Of(world).particles) {
        ParticleSystem* ps = ref.get();
        // An empty system must be skipped: the centre below is divided by the particle count.
        if (!ps || ps->particles().empty()) continue;
        const bool local = ps->simulationSpace == ParticleSimulationSpace::Local;
        const Matrix4 toWorld = local ? ps->transform().localToWorldMatrix() : Matrix4(1.0f);
        const Material* material = ps->material.get();
        const Vector4 tint = material ? ToVec4(material->color) : Vector4(1.0f);
        const auto first = static_cast<std::uint32_t>(out.indices.size());
        Vector3 centre(0.0f);
        for (const Particle& p : ps->particles()) {
            // Local particles follow their object, so the position goes through its matrix. The
            // size does not, so the object's scale moves particles apart without enlarging them.
            const Vector3 at = local ? Vector3(toWorld * Vector4(p.position, 1.0f)) : p.position;
            centre += at;
            const float half = ps->SizeAt(p) * 0.5f;
            const Vector3 r = camRight * half, u = camUp * half;
            const Color c = ps->ColorAt(p);
            Quad(out, at - r - u, at + r - u, at + r + u, at - r + u, ToVec4(c) * tint);
        }
        // The system is sorted as a whole by the mean position of its particles. Within it they
        // stay in stored order, whatever their distance from the camera.
        centre /= static_cast<float>(ps->particles().size());
        const bool textured = material && !material->texture.empty();
        out.transparent.push_back(Dynamic(textured ? DrawShape::Solid : DrawShape::SoftDisc,
                                          material, first, out,
                                          glm::distance(out.cameraPosition, centre)));
    }
}

// Builds a ribbon with two vertices for each trail point and two triangles between neighbouring
// points.
void AddTrails(World& world, DrawList& out, std::vector<TrailPoint>& scratch) {
    const double now = world.time().time;
    for (const Ref<TrailRenderer>& ref : RenderRegistry::Of(world).trails) {
        TrailRenderer* trail = ref.get();
        if (!trail || trail->points().empty()) continue;
        // Works on a copy, because the live head added next must not become a stored point of the
        // trail.
        scratch.assign(trail->points().begin(), trail->points().end());
        if (trail->emitting) {
            const Vector3 head = trail->transform().position();
            // Joins the ribbon to the object's present place. A head almost on top of the last
            // point is left out, as it would add a segment with hardly any direction.
            if (glm::distance(scratch.back().position, head) > 1e-3f)
                scratch.push_back({head, now});
        }
        // A single point has no direction, and n - 1 below would divide by zero.
        if (scratch.size() < 2) continue;
        const Material* material = trail->material.get();
        const Vector4 tint = material ? ToVec4(material->color) : Vector4(1.0f);
        const auto first = static_cast<std::uint32_t>(out.indices.size());
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        // Holds the last usable sideways direction. A point whose cross product vanishes, such as
        // one on a flat trail going straight up, reuses its predecessor's, so the ribbon keeps its
        // width instead of collapsing or turning NaN.
        Vector3 side(1.0f, 0.0f, 0.0f);
        const size_t n = scratch.size();
        for (size_t i = 0; i < n; ++i) {
            // The direction at a point runs from its predecessor to its successor, which smooths
            // the corners. The ends use themselves for the missing neighbour: with three points,
            // the pairs are 0-1, 0-2 and 1-2.
            const Vector3 prev = scratch[i == 0 ? 0 : i - 1].position;
            const Vector3 next = scratch[i + 1 < n ? i + 1 : n - 1].position;
            const Vector3 dir = next - prev;
            const Vector3 at = scratch[i].position;
            Vector3 s = trail->alignment == TrailAlignment::Flat
                            ? glm::cross(kVectorUp, dir)
                            : glm::cross(dir, out.cameraPosition - at);
            if (glm::length(s) > 1e-6f) side = glm::normalize(s);
            const float age = trail->AgeFraction(scratch[i], now);
            const float width = trail->startWidth + (trail->endWidth - trail->startWidth) * age;
            const Vector4 color = Mix(trail->startColor, trail->endColor, age) * tint;
            const Vector3 h = side * (width * 0.5f);
            // Runs along the ribbon by point number, not by length: of five points the third gets
            // 0.5, however unevenly they are spaced.
            const float v = static_cast<float>(i) / static_cast<float>(n - 1);
            out.vertices.push_back({at - h, color, {0.0f, v}});
            out.vertices.push_back({at + h, color, {1.0f, v}});
        }
        for (std::uint32_t i = 0; i + 1 < n; ++i) {
            // Point i owns vertices a and a + 1, and the next point a + 2 and a + 3. With base 10,
            // segment 1 has a = 12 and the triangles 12, 13, 15 and 12, 15, 14.
            const std::uint32_t a = base + 2 * i;
            out.indices.insert(out.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
        const Vector3 middle = scratch[n / 2].position;
        out.transparent.push_back(Dynamic(DrawShape::Solid, material, first, out,
                                          glm::distance(out.cameraPosition, middle)));
    }
}

Vector3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// The light's view of a sphere around the near part of the camera's view: an orthographic box
// as wide as the sphere, reaching back towards the light far enough to catch tall casters. The
// sphere keeps its size as the camera turns and its centre moves in whole texels of the map, so
// shadow edges stand still instead of crawling as the camera follows a car.
void FitShadowMap(const Camera& camera, float aspect, float distance, DrawList& out) {
    // Reads out.toLight and the map's size, so both must be set before the call; the size divides
    // the width of the box and must not be zero.
    DrawList::ShadowMap& map = out.shadowMap;
    const Transform& t = camera.transform();
    const float nearD = camera.nearClipPlane;
    // Shadows reach no further than the camera sees, and the volume stays at least 0.1 deep even
    // if the distance is shorter than the near plane.
    const float farD = std::max(nearD + 0.1f, std::min(camera.farClipPlane, distance));
    const float tanY = std::tan(camera.fieldOfView * kDeg2Rad * 0.5f), tanX = tanY * aspect;
    Vector3 corners[8];
    Vector3 centre(0.0f);
    for (int i = 0; i < 8; ++i) {
        const float d = i < 4 ? nearD : farD;
        // The two low bits of i choose the side and the height, and the first four corners lie on
        // the near plane: corner 5 is far, right and low.
        const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
        corners[i] =
            t.position() + t.forward() * d + t.right() * (sx * tanX * d) + t.up() * (sy * tanY * d);
        centre += corners[i];
    }
    centre /= 8.0f;
    float radius = 0.0f;
    for (const Vector3& c : corners)
        radius = std::max(radius, glm::distance(c, centre));
    // Rounding up to a whole unit hides the tiny differences that arithmetic gives as the camera
    // turns; otherwise the texel size would flicker, and the snapping below with it.
    radius = std::ceil(radius);

    const Vector3 f = -out.toLight;  // the way the light shines
    Vector3 r = glm::cross(kVectorUp, f);
    // A light shining straight up or down is parallel to the up axis and leaves no cross product,
    // so the forward axis stands in.
    if (glm::length(r) < 1e-4f) r = glm::cross(kVectorForward, f);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    const float texel = 2.0f * radius / static_cast<float>(map.size);
    // Example: radius 32 and size 1024 make a texel 0.0625 wide, and a centre at 10.1 snaps to 161
    // texels, 10.0625. Depth needs no snapping, since moving along the light shifts no shadow edge
    // sideways.
    const float x = std::floor(glm::dot(centre, r) / texel) * texel;
    const float y = std::floor(glm::dot(centre, u) / texel) * texel;
    const float z = glm::dot(centre, f);
    // Hammers and pillars stand well above the road: the box reaches that far towards the sun.
    const float towardsLight = radius + 40.0f;
    Matrix4 view(1.0f);
    // glm indexes the column first, so this writes r, u and f as the rows of the rotation.
    for (int i = 0; i < 3; ++i) {
        view[i][0] = r[i];
        view[i][1] = u[i];
        view[i][2] = f[i];
    }
    view[3] = Vector4(-x, -y, -z, 1.0f);
    // x, y to -1..1 across the sphere; depth from the light's side (-1) to the far side (+1).
    const float zNear = -towardsLight, zFar = radius;
    Matrix4 ortho(1.0f);
    ortho[0][0] = 1.0f / radius;
    ortho[1][1] = 1.0f / radius;
    // Maps zNear to -1 and zFar to +1. For radius 38 they are -78 and 38: the scale is 2/116 and
    // the offset 40/116, so -78 gives (-156 + 40)/116 = -1.
    ortho[2][2] = 2.0f / (zFar - zNear);
    ortho[3][2] = -(zFar + zNear) / (zFar - zNear);
    map.viewProjection = ortho * view;
    map.center = centre;
    map.radius = radius;
    // Build uses reach to cut off the region that can show shadows, and depth as the length over
    // which it sweeps a caster's box.
    map.reach = farD;
    map.depth = zFar - zNear;
}

// Whether a box lies at least partly inside the shadow map's volume.
bool InShadowMap(const DrawList::ShadowMap& map, const Bounds& b) {
    // The projection is orthographic, so w stays 1 and no divide is needed.
    const Vector3 c = Vector3(map.viewProjection * Vector4(b.center, 1.0f));
    const glm::mat3 a(map.viewProjection);
    for (int i = 0; i < 3; ++i) {
        // Half the box's size along this clip axis: each world extent adds the absolute share it
        // has on the axis, which holds for any rotation of the light.
        const float e = std::abs(a[0][i]) * b.extents.x + std::abs(a[1][i]) * b.extents.y +
                        std::abs(a[2][i]) * b.extents.z;
        if (c[i] - e > 1.0f || c[i] + e < -1.0f) return false;
    }
    return true;
}

// Whether any of a box can take a shadow from the map: the lit shaders look a shadow up only
// inside the map's square and nearer than its far side, `normalBias` off the surface.
bool TakesShadow(const DrawList::ShadowMap& map, const Bounds& b) {
    const Vector3 c = Vector3(map.viewProjection * Vector4(b.center, 1.0f));
    const glm::mat3 a(map.viewProjection);
    // Grown by the bias because the lookup point sits that far off the surface, and could fall
    // inside the map when the box itself just misses it.
    const Vector3 reach = b.extents + Vector3(map.normalBias);
    constexpr float kEdge = 1.001f;  // a little past it, for rounding in the shader
    for (int i = 0; i < 3; ++i) {
        const float e =
            std::abs(a[0][i]) * reach.x + std::abs(a[1][i]) * reach.y + std::abs(a[2][i]) * reach.z;
        if (c[i] - e > kEdge) return false;
        // Only the sides are tested here. A box in front of the map's near side (depth below -1)
        // still counts, because the lookup is bounded in depth at the far side alone.
        if (i < 2 && c[i] + e < -kEdge) return false;
    }
    return true;
}

// The camera's view volume as six planes (inside: dot(plane, point) >= 0), from its clip matrix.
struct ViewPlanes {
    Vector4 planes[6];

    explicit ViewPlanes(const Matrix4& viewProjection) {
        // After transposing, m[i] is row i of the matrix. A point is inside when -w <= x <= w, and
        // likewise for y and z, so each pair of planes is the w row plus and minus one other row.
        // The far plane ends up in planes[5], which LimitTo relies on.
        const glm::mat4 m = glm::transpose(viewProjection);
        for (int i = 0; i < 3; ++i) {
            planes[2 * i] = m[3] + m[i];
            planes[2 * i + 1] = m[3] - m[i];
        }
    }
    // Whether any of a box can be on screen. A mesh wholly outside costs the rasteriser its
    // every triangle for nothing.
    bool Sees(const Bounds& b) const {
        for (const Vector4& p : planes) {
            // How far the box reaches towards the inside of this plane. The planes are not of unit
            // length, but both sides of the comparison scale alike. A box is dropped only when
            // wholly behind one plane, so some just outside a corner of the view are kept.
            const float reach = std::abs(p.x) * b.extents.x + std::abs(p.y) * b.extents.y +
                                std::abs(p.z) * b.extents.z;
            if (glm::dot(Vector3(p), b.center) + p.w + reach < 0.0f) return false;
        }
        return true;
    }
    // The same, for the box dragged `length` along `direction`: whether anything it darkens
    // that way can be on screen.
    bool SeesSweep(const Bounds& b, const Vector3& direction, float length) const {
        for (const Vector4& p : planes) {
            // The drag counts only where it leads inwards. A centre at -10 with reach 2 fails
            // alone; a unit direction straight inwards over 20 adds 20 and keeps it. The direction
            // must be of unit length for `length` to be a distance.
            const float reach = std::abs(p.x) * b.extents.x + std::abs(p.y) * b.extents.y +
                                std::abs(p.z) * b.extents.z +
                                std::max(0.0f, glm::dot(Vector3(p), direction) * length);
            if (glm::dot(Vector3(p), b.center) + p.w + reach < 0.0f) return false;
        }
        return true;
    }
    // Moves the far plane to `distance` along `forward` from `eye`.
    void LimitTo(const Vector3& eye, const Vector3& forward, float distance) {
        // Rearranged, a point passes while dot(forward, point - eye) <= distance. With a distance
        // of 60, a point 50 ahead gives 10 and one 70 ahead gives -10. `forward` must be of unit
        // length.
        planes[5] = Vector4(-forward, glm::dot(forward, eye) + distance);
    }
};
}  // namespace

DrawListBuilder::DrawListBuilder() = default;
DrawListBuilder::~DrawListBuilder() = default;

void DrawListBuilder::Build(World& world, DrawList& out, const DrawListOptions& options) {
    out.Clear();
    const Screen& screen = Screen::Of(world);
    out.width = screen.width();
    out.height = screen.height();
    Camera* camera = Camera::main(world);
    // Without a camera the list stays empty apart from the screen size, and hasCamera remains
    // false.
    if (!camera) return;
    out.hasCamera = true;
    out.view = camera->worldToCameraMatrix();
    out.projection =
        camera->projectionMatrix(static_cast<float>(out.width) / static_cast<float>(out.height));
    out.viewProjection = out.projection * out.view;
    out.cameraPosition = camera->transform().position();
    out.clearColor = ToVec4(camera->backgroundColor);
    const Vector3 camRight = camera->transform().right();
    const Vector3 camUp = camera->transform().up();

    RenderRegistry& registry = RenderRegistry::Of(world);
    out.time = static_cast<float>(world.time().time);
    // Full white ambient stands when no light is found; a light replaces it.
    out.ambient = Vector3(1.0f);
    out.groundAmbient = Vector3(1.0f);
    // The first light still alive is the only one used; dead references are passed over.
    for (const Ref<Light>& ref : registry.lights) {
        if (Light* light = ref.get()) {
            out.hasLight = true;
            out.toLight = -glm::normalize(light->transform().forward());
            out.lightColor = Rgb(light->color) * light->intensity;
            out.ambient = Rgb(light->ambientColor);
            out.groundAmbient = Rgb(light->groundColor);
            if (options.shadowMaps && light->shadows.enabled) {
                out.shadowMap.enabled = true;
                out.shadowMap.size = light->shadows.mapSize;
                out.shadowMap.depthBias = light->shadows.depthBias;
                out.shadowMap.normalBias = light->shadows.normalBias;
                // Comes last because it needs the light direction and map size stored just above.
                FitShadowMap(*camera,
                             static_cast<float>(out.width) / static_cast<float>(out.height),
                             light->shadows.distance, out);
            }
            break;
        }
    }
    for (const Ref<Environment>& ref : registry.environments) {
        if (Environment* env = ref.get()) {
            DrawList::Surroundings& s = out.surroundings;
            s.enabled = true;
            s.skyColor = Rgb(env->skyColor);
            s.horizonColor = Rgb(env->horizonColor);
            s.fog = env->fog.enabled;
            s.fogStart = env->fog.start;
            s.fogEnd = env->fog.end;
            s.water = env->water.enabled;
            s.waterHeight = env->water.height;
            s.waterColor = Rgb(env->water.color);
            s.waterDeepColor = Rgb(env->water.deepColor);
            s.waveScale = env->water.waveScale;
            s.waveSpeed = env->water.waveSpeed;
            // Whatever shows between the sky and the sea is the horizon.
            out.clearColor = Vector4(s.horizonColor, 1.0f);
            break;
        }
    }

    const bool shadows = options.blobShadows && options.shadowProbe;
    const bool fog = out.surroundings.enabled && out.surroundings.fog;
    const ViewPlanes view(out.viewProjection);
    // What takes the sun's shadows: the view as far as the map reaches. A caster whose shadow,
    // thrown away from the sun right through the map, misses all of that darkens nothing seen.
    ViewPlanes shaded = view;
    // Without a shadow map, reach and toLight may be left from an earlier build. That does no
    // harm, as the results are used only behind shadowMap.enabled.
    shaded.LimitTo(out.cameraPosition, camera->transform().forward(), out.shadowMap.reach);
    const Vector3 shadowDirection = -out.toLight;
    // A member, so its storage is reused from one build to the next; AddShadows later shrinks it
    // to one entry for each body.
    std::vector<std::pair<const Component*, Bounds>>& bodies = bodies_;
    bodies.clear();
    for (const Ref<MeshRenderer>& ref : registry.renderers) {
        MeshRenderer* r = ref.get();
        if (!r) continue;
        const std::shared_ptr<Mesh>& full = r->drawnMesh();
        if (!full || full->triangles().empty()) continue;
        const Bounds bounds = r->bounds();
        // Further off, a coarser mesh of the same shape (when the renderer has one), in both
        // passes.
        const std::shared_ptr<Mesh>& mesh =
            r->lods.empty() ? full
                            : r->MeshAtDistance(glm::distance(out.cameraPosition, bounds.center));
        if (mesh->triangles().empty()) continue;
        DrawCommand c;
        // The command holds plain pointers to mesh and material and keeps neither alive, so the
        // list must be used before they are released.
        c.mesh = mesh.get();
        c.meshId = mesh->GetInstanceID();
        c.meshVersion = mesh->version();
        c.material = r->sharedMaterial.get();
        c.model = r->transform().localToWorldMatrix();
        const bool seen = view.Sees(bounds);
        c.shadowed = out.shadowMap.enabled && TakesShadow(out.shadowMap, bounds);
        // Its farthest corner nearer than the fog starts: fog adds nothing to any of it.
        c.fogged = fog && glm::length(glm::abs(bounds.center - out.cameraPosition) +
                                      bounds.extents) > out.surroundings.fogStart;
        // Transparent meshes never enter the shadow map, but they may still add to a blob shadow
        // below.
        if (c.material && c.material->transparent) {
            c.depth = glm::distance(out.cameraPosition, bounds.center);
            if (seen) out.transparent.push_back(c);
        } else {
            if (seen) out.opaque.push_back(c);
            // Off screen, it may still throw a shadow into view.
            if (out.shadowMap.enabled && r->castShadows && InShadowMap(out.shadowMap, bounds) &&
                shaded.SeesSweep(bounds, shadowDirection, out.shadowMap.depth))
                out.casters.push_back(c);
        }
        // Does not ask whether the renderer is seen: the shadow of a body off screen can be in
        // view, and leaving out a hidden part would shrink the body's merged box.
        if (shadows && r->castShadows) {
            if (const Component* body = options.shadowProbe.casterOf(r->gameObject())) {
                bodies.emplace_back(body, bounds);
            }
        }
    }
    // Groups commands so that InstanceRun finds long runs; only the grouping matters, not which
    // material comes first. std::less is used because a plain < on unrelated pointers has no
    // guaranteed order.
    std::stable_sort(out.opaque.begin(), out.opaque.end(),
                     [](const DrawCommand& a, const DrawCommand& b) {
                         if (a.material != b.material)
                             return std::less<const Material*>()(a.material, b.material);
                         if (a.meshId != b.meshId) return a.meshId < b.meshId;
                         if (a.shadowed != b.shadowed) return a.shadowed;
                         return a.fogged && !b.fogged;
                     });

    // The depth pass has no materials to change: only the meshes matter.
    std::stable_sort(
        out.casters.begin(), out.casters.end(),
        [](const DrawCommand& a, const DrawCommand& b) { return a.meshId < b.meshId; });

    // Needs the finished `bodies` list and the settled shadowMap.enabled. Its discs go to a list
    // of their own and take no part in the sort below.
    if (shadows) AddShadows(world, out, options, bodies);
    AddParticles(world, out, camRight, camUp);
    AddTrails(world, out, trailPoints_);
    // Farthest first, so that nearer things blend over those behind them. Has to follow the
    // particles and trails, which append to the same list; equal depths keep the order meshes,
    // particles, trails.
    std::stable_sort(out.transparent.begin(), out.transparent.end(),
                     [](const DrawCommand& a, const DrawCommand& b) { return a.depth > b.depth; });
}

}  // namespace engine
