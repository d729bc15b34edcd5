#include "engine/render/draw_list.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_registry.hpp"
#include "engine/render/trail_renderer.hpp"

namespace engine {

void DrawList::Clear() {
    hasCamera = false;
    hasLight = false;
    opaque.clear();
    shadows.clear();
    transparent.clear();
    vertices.clear();
    indices.clear();
}

namespace {

Vector4 ToVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

Vector4 Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Appends a quad (corners in order around it) as two triangles.
void Quad(DrawList& out, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
          const Vector4& color) {
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    out.vertices.push_back({a, color, {0.0f, 0.0f}});
    out.vertices.push_back({b, color, {1.0f, 0.0f}});
    out.vertices.push_back({c, color, {1.0f, 1.0f}});
    out.vertices.push_back({d, color, {0.0f, 1.0f}});
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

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
        if (!options.shadowProbe.groundBelow(world, b.center,
                                             b.extents.y + options.shadowMaxDistance,
                                             body->gameObject().layer(), hit)) {
            continue;
        }
        const float height = std::max(0.0f, hit.distance - b.extents.y);
        const float fade = 1.0f - height / options.shadowMaxDistance;
        const float radius = std::max(b.extents.x, b.extents.z) *
                             (1.15f + 0.35f * height / options.shadowMaxDistance);
        if (fade <= 0.0f || radius <= 0.0f) continue;
        Vector3 n = glm::length(hit.normal) > 0.0f ? glm::normalize(hit.normal) : kVectorUp;
        Vector3 t1 = glm::cross(n, kVectorForward);
        if (glm::length(t1) < 1e-4f) t1 = glm::cross(n, kVectorRight);
        t1 = glm::normalize(t1) * radius;
        const Vector3 t2 = glm::normalize(glm::cross(t1, n)) * radius;
        const Vector3 c = hit.point + n * 0.01f;
        const auto first = static_cast<std::uint32_t>(out.indices.size());
        Quad(out, c - t1 - t2, c + t1 - t2, c + t1 + t2, c - t1 + t2,
             {0.0f, 0.0f, 0.0f, options.shadowOpacity * fade});
        out.shadows.push_back(Dynamic(DrawShape::SoftDisc, nullptr, first, out,
                                      glm::distance(out.cameraPosition, c)));
    }
}

void AddParticles(World& world, DrawList& out, const Vector3& camRight, const Vector3& camUp) {
    for (const Ref<ParticleSystem>& ref : RenderRegistry::Of(world).particles) {
        ParticleSystem* ps = ref.get();
        if (!ps || ps->particles().empty()) continue;
        const bool local = ps->simulationSpace == ParticleSimulationSpace::Local;
        const Matrix4 toWorld = local ? ps->transform().localToWorldMatrix() : Matrix4(1.0f);
        const Material* material = ps->material.get();
        const Vector4 tint = material ? ToVec4(material->color) : Vector4(1.0f);
        const auto first = static_cast<std::uint32_t>(out.indices.size());
        Vector3 centre(0.0f);
        for (const Particle& p : ps->particles()) {
            const Vector3 at = local ? Vector3(toWorld * Vector4(p.position, 1.0f)) : p.position;
            centre += at;
            const float half = ps->SizeAt(p) * 0.5f;
            const Vector3 r = camRight * half, u = camUp * half;
            const Color c = ps->ColorAt(p);
            Quad(out, at - r - u, at + r - u, at + r + u, at - r + u, ToVec4(c) * tint);
        }
        centre /= static_cast<float>(ps->particles().size());
        const bool textured = material && !material->texture.empty();
        out.transparent.push_back(Dynamic(textured ? DrawShape::Solid : DrawShape::SoftDisc,
                                          material, first, out,
                                          glm::distance(out.cameraPosition, centre)));
    }
}

void AddTrails(World& world, DrawList& out, std::vector<TrailPoint>& scratch) {
    const double now = world.time().time;
    for (const Ref<TrailRenderer>& ref : RenderRegistry::Of(world).trails) {
        TrailRenderer* trail = ref.get();
        if (!trail || trail->points().empty()) continue;
        scratch.assign(trail->points().begin(), trail->points().end());
        if (trail->emitting) {
            const Vector3 head = trail->transform().position();
            if (glm::distance(scratch.back().position, head) > 1e-3f)
                scratch.push_back({head, now});
        }
        if (scratch.size() < 2) continue;
        const Material* material = trail->material.get();
        const Vector4 tint = material ? ToVec4(material->color) : Vector4(1.0f);
        const auto first = static_cast<std::uint32_t>(out.indices.size());
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        Vector3 side(1.0f, 0.0f, 0.0f);
        const size_t n = scratch.size();
        for (size_t i = 0; i < n; ++i) {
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
            const float v = static_cast<float>(i) / static_cast<float>(n - 1);
            out.vertices.push_back({at - h, color, {0.0f, v}});
            out.vertices.push_back({at + h, color, {1.0f, v}});
        }
        for (std::uint32_t i = 0; i + 1 < n; ++i) {
            const std::uint32_t a = base + 2 * i;
            out.indices.insert(out.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
        const Vector3 middle = scratch[n / 2].position;
        out.transparent.push_back(Dynamic(DrawShape::Solid, material, first, out,
                                          glm::distance(out.cameraPosition, middle)));
    }
}

}  // namespace

DrawListBuilder::DrawListBuilder() = default;
DrawListBuilder::~DrawListBuilder() = default;

void DrawListBuilder::Build(World& world, DrawList& out, const DrawListOptions& options) {
    out.Clear();
    const Screen& screen = Screen::Of(world);
    out.width = screen.width();
    out.height = screen.height();
    Camera* camera = Camera::main(world);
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
    out.ambient = Vector3(1.0f);
    for (const Ref<Light>& ref : registry.lights) {
        if (Light* light = ref.get()) {
            out.hasLight = true;
            out.toLight = -glm::normalize(light->transform().forward());
            out.lightColor =
                Vector3(light->color.r, light->color.g, light->color.b) * light->intensity;
            out.ambient =
                Vector3(light->ambientColor.r, light->ambientColor.g, light->ambientColor.b);
            break;
        }
    }

    const bool shadows = options.blobShadows && options.shadowProbe;
    std::vector<std::pair<const Component*, Bounds>>& bodies = bodies_;
    bodies.clear();
    for (const Ref<MeshRenderer>& ref : registry.renderers) {
        MeshRenderer* r = ref.get();
        if (!r) continue;
        const std::shared_ptr<Mesh>& mesh = r->drawnMesh();
        if (!mesh || mesh->triangles().empty()) continue;
        DrawCommand c;
        c.mesh = mesh.get();
        c.meshId = mesh->GetInstanceID();
        c.meshVersion = mesh->version();
        c.material = r->sharedMaterial.get();
        c.model = r->transform().localToWorldMatrix();
        if (c.material && c.material->transparent) {
            c.depth = glm::distance(out.cameraPosition, r->bounds().center);
            out.transparent.push_back(c);
        } else {
            out.opaque.push_back(c);
        }
        if (shadows && r->castShadows) {
            if (const Component* body = options.shadowProbe.casterOf(r->gameObject())) {
                bodies.emplace_back(body, r->bounds());
            }
        }
    }
    std::stable_sort(out.opaque.begin(), out.opaque.end(),
                     [](const DrawCommand& a, const DrawCommand& b) {
                         if (a.material != b.material)
                             return std::less<const Material*>()(a.material, b.material);
                         return a.meshId < b.meshId;
                     });

    if (shadows) AddShadows(world, out, options, bodies);
    AddParticles(world, out, camRight, camUp);
    AddTrails(world, out, trailPoints_);
    std::stable_sort(out.transparent.begin(), out.transparent.end(),
                     [](const DrawCommand& a, const DrawCommand& b) { return a.depth > b.depth; });
}

}  // namespace engine
