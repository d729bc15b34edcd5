#include "engine/render/gl_renderer.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include "gl_api.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/asset_database.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mesh.hpp"
#include "engine/render/material.hpp"
#include "engine/render/shadow_caster.hpp"

namespace engine {

namespace {

// The mesh shader comes in variants (`MeshVariant`): a software rasteriser runs both sides of
// every branch for every pixel, so a plain material must not pay for a texture look-up and a
// surface that takes no sun for a shadow look-up. Each variant's source is this with its switches
// defined after the version line.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
out vec3 v_world;
#ifdef TEXTURED
out vec2 v_uv;
#endif
#ifdef LIT
uniform mat3 u_normalMatrix;
out vec3 v_normal;
#endif
#ifdef SHADOWED
uniform mat4 u_shadowViewProjection;
uniform float u_normalBias;
out vec3 v_shadow;
#endif
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
#ifdef TEXTURED
    v_uv = a_uv;
#endif
#ifdef LIT
    v_normal = u_normalMatrix * a_normal;
#endif
#ifdef SHADOWED
    // Looked up a little off the surface, so that a face never shadows itself.
    vec3 n = length(v_normal) > 0.0 ? normalize(v_normal) : vec3(0.0);
    v_shadow = (u_shadowViewProjection * vec4(world.xyz + n * u_normalBias, 1.0)).xyz * 0.5 + 0.5;
#endif
    gl_Position = u_viewProjection * world;
}
)";

// What every lit surface shares: the sun's shadow from the depth map (one filtered look-up that
// compares four texels: soft edges at a phone's cost), faded out towards the map's edge, and
// distance fog into the horizon.
#define SPRINGSHOT_LIGHTING_GLSL                                                                \
    "#ifdef SHADOWED\n"                                                                         \
    "uniform highp sampler2DShadow u_shadowMap;\n"                                              \
    "uniform float u_depthBias;\n"                                                              \
    "float SunShadow(vec3 p) {\n"                                                               \
    "    vec2 edge = min(p.xy, 1.0 - p.xy);\n"                                                  \
    "    if (min(edge.x, edge.y) <= 0.0 || p.z >= 1.0) return 1.0;\n"                           \
    "    p.z -= u_depthBias;\n"                                                                 \
    "    float s = texture(u_shadowMap, p);\n"                                                  \
    "    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);\n"                           \
    "    return mix(1.0, s, fade);\n"                                                           \
    "}\n"                                                                                       \
    "#endif\n"                                                                                  \
    "uniform vec3 u_cameraPosition;\n"                                                          \
    "uniform bool u_fogOn;\n"                                                                   \
    "uniform vec3 u_fogColor;\n"                                                                \
    "uniform vec2 u_fog;\n"                                                                     \
    "vec3 Fogged(vec3 c, vec3 world) {\n"                                                       \
    "    if (!u_fogOn) return c;\n"                                                             \
    "    float f = clamp((distance(world, u_cameraPosition) - u_fog.x) * u_fog.y, 0.0, 1.0);\n" \
    "    return mix(c, u_fogColor, f);\n"                                                       \
    "}\n"

const char* kMeshFragment =
    "precision highp float;\n"
    "in vec3 v_world;\n"
    "#ifdef TEXTURED\n"
    "in vec2 v_uv;\n"
    "uniform sampler2D u_texture;\n"
    "#endif\n"
    "#ifdef LIT\n"
    "in vec3 v_normal;\n"
    "uniform vec3 u_toLight;\n"
    "uniform vec3 u_lightColor;\n"
    "uniform vec3 u_ambient;\n"
    "uniform vec3 u_groundAmbient;\n"
    "#endif\n"
    "#ifdef SHADOWED\n"
    "in vec3 v_shadow;\n"
    "#endif\n"
    "uniform vec4 u_color;\n"
    "out vec4 o_color;\n" SPRINGSHOT_LIGHTING_GLSL R"(
void main() {
    vec4 c = u_color;
#ifdef TEXTURED
    c *= texture(u_texture, v_uv);
#endif
#ifdef LIT
    vec3 n = length(v_normal) > 0.0 ? normalize(v_normal) : vec3(0.0, 1.0, 0.0);
    // Sky light from above, light bounced off the ground from below.
    vec3 light = mix(u_groundAmbient, u_ambient, n.y * 0.5 + 0.5);
    float sun = max(dot(n, u_toLight), 0.0);
#ifdef SHADOWED
    sun *= SunShadow(v_shadow);
#endif
    c.rgb *= light + u_lightColor * sun;
#endif
    c.rgb = Fogged(c.rgb, v_world);
    o_color = c;
}
)";

// Only depth: what the sun sees first.
const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_shadowViewProjection;
void main() {
    gl_Position = u_shadowViewProjection * u_model * vec4(a_position, 1.0);
}
)";

const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {
}
)";

// One triangle over the whole screen at the far plane: only what nothing else covers is sky.
// The point on the far plane behind each corner is worked out here: it runs linearly across the
// screen, so each pixel only divides and normalises.
const char* kSkyVertex = R"(#version 300 es
uniform mat4 u_inverseViewProjection;
out vec4 v_far;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_far = u_inverseViewProjection * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec4 v_far;
uniform vec3 u_cameraPosition;
uniform vec3 u_skyColor;
uniform vec3 u_horizonColor;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
out vec4 o_color;
void main() {
    vec3 dir = normalize(v_far.xyz / v_far.w - u_cameraPosition);
    float up = max(dir.y, 0.0);
    vec3 c = mix(u_horizonColor, u_skyColor, pow(up, 0.55));
    // A soft glow where the sun stands: the 24th power, by squaring.
    float g = max(dot(dir, u_toLight), 0.0);
    float g8 = g * g;
    g8 *= g8;
    g8 *= g8;
    c += u_lightColor * 0.25 * (g8 * g8 * g8);
    o_color = vec4(c, 1.0);
}
)";

// The sea: a square under the camera reaching into the fog, its colour rolling in slow waves.
// It takes no shadows: far below the track they would only cost a phone time.
const char* kWaterVertex = R"(#version 300 es
uniform mat4 u_viewProjection;
uniform vec3 u_waterCenter;
uniform float u_waterHalfSize;
out vec3 v_world;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vec3 world = u_waterCenter + vec3(corner.x, 0.0, corner.y) * u_waterHalfSize;
    v_world = world;
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

const char* kWaterFragment =
    "#version 300 es\n"
    "precision highp float;\n"
    "in vec3 v_world;\n"
    "uniform vec3 u_waterColor;\n"
    "uniform vec3 u_deepColor;\n"
    "uniform vec2 u_waves;\n"
    "uniform float u_time;\n"
    "uniform vec3 u_toLight;\n"
    "uniform vec3 u_lightColor;\n"
    "uniform vec3 u_ambient;\n"
    "out vec4 o_color;\n" SPRINGSHOT_LIGHTING_GLSL R"(
void main() {
    vec2 p = v_world.xz / u_waves.x;
    float t = u_time * u_waves.y / u_waves.x;
    float w = sin(p.x * 1.3 + t) * sin(p.y * 0.9 - t * 0.8) + 0.5 * sin((p.x + p.y) * 2.1 + t * 1.7);
    // Mostly the sea's own colour, with soft brighter bands where the crests run.
    vec3 c = mix(u_deepColor, u_waterColor, clamp(w * 0.18 + 0.6, 0.0, 1.0));
    c *= u_ambient + u_lightColor * max(u_toLight.y, 0.0);
    o_color = vec4(Fogged(c, v_world), 1.0);
}
)";

const char* kDynamicVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_viewProjection;
out vec4 v_color;
out vec2 v_uv;
void main() {
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// Modes: 0 textured, 1 soft round disc, 2 text (coverage in the red channel).
const char* kDynamicFragment = R"(#version 300 es
precision mediump float;
in vec4 v_color;
in vec2 v_uv;
uniform vec4 u_tint;
uniform int u_mode;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec4 c = v_color * u_tint;
    if (u_mode == 0) {
        c *= texture(u_texture, v_uv);
    } else if (u_mode == 1) {
        float r = length(v_uv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.55, 1.0, r);
    } else {
        c.a *= texture(u_texture, v_uv).r;
    }
    if (c.a <= 0.002) discard;
    o_color = c;
}
)";

unsigned Compile(GLenum kind, const char* source, const char* name) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof(info) - 1, nullptr, info);
        log::Error("shader {} does not compile: {}", name, info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned Link(const char* vs, const char* fs, const char* name) {
    const unsigned v = Compile(GL_VERTEX_SHADER, vs, name);
    const unsigned f = Compile(GL_FRAGMENT_SHADER, fs, name);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(p, sizeof(info) - 1, nullptr, info);
        log::Error("shader {} does not link: {}", name, info);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

unsigned MakeTexture(int w, int h, const std::uint8_t* rgba, bool flipRows) {
    std::vector<std::uint8_t> rows;
    const std::uint8_t* data = rgba;
    if (flipRows) {
        // GL's first row is the bottom one, so texture v = 0 is the picture's bottom edge.
        rows.resize(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            std::memcpy(&rows[static_cast<size_t>(y) * w * 4],
                        rgba + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(w) * 4);
        }
        data = rows.data();
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

void SetupDynamicAttributes() {
    const auto stride = static_cast<GLsizei>(sizeof(DynamicVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DynamicVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DynamicVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DynamicVertex, uv)));
}

}  // namespace

GlRenderer::LightingUniforms GlRenderer::LightingUniformsOf(unsigned program) {
    auto u = [&](const char* n) { return glGetUniformLocation(program, n); };
    return {u("u_shadowMap"), u("u_depthBias"), u("u_cameraPosition"),
            u("u_fogOn"),     u("u_fogColor"),  u("u_fog")};
}

GlRenderer::GlRenderer(std::filesystem::path assetsRoot) : assetsRoot_(std::move(assetsRoot)) {
    for (unsigned v = 0; v < kMeshVariants; ++v) {
        if ((v & kShadowed) && !(v & kLit)) continue;
        std::string head = "#version 300 es\n";
        if (v & kTextured) head += "#define TEXTURED\n";
        if (v & kLit) head += "#define LIT\n";
        if (v & kShadowed) head += "#define SHADOWED\n";
        const std::string vs = head + kMeshVertex, fs = head + kMeshFragment;
        MeshProgram& m = meshPrograms_[v];
        m.id = Link(vs.c_str(), fs.c_str(), "mesh");
        if (!m.id) {
            meshOk_ = false;
            continue;
        }
        auto u = [&](const char* n) { return glGetUniformLocation(m.id, n); };
        m.u = {u("u_model"),          u("u_normalMatrix"),
               u("u_viewProjection"), u("u_color"),
               u("u_toLight"),        u("u_lightColor"),
               u("u_ambient"),        u("u_texture"),
               u("u_groundAmbient"),  u("u_shadowViewProjection"),
               u("u_normalBias"),     LightingUniformsOf(m.id)};
    }
    dynamicProgram_ = Link(kDynamicVertex, kDynamicFragment, "dynamic");
    // Without these the world is still drawn, only plainer: no sun shadows, sea or sky.
    depthProgram_ = Link(kDepthVertex, kDepthFragment, "shadow depth");
    skyProgram_ = Link(kSkyVertex, kSkyFragment, "sky");
    waterProgram_ = Link(kWaterVertex, kWaterFragment, "water");
    if (depthProgram_) {
        depthU_ = {glGetUniformLocation(depthProgram_, "u_model"),
                   glGetUniformLocation(depthProgram_, "u_shadowViewProjection")};
    }
    if (skyProgram_) {
        auto u = [&](const char* n) { return glGetUniformLocation(skyProgram_, n); };
        skyU_ = {u("u_inverseViewProjection"), u("u_cameraPosition"), u("u_skyColor"),
                 u("u_horizonColor"),          u("u_toLight"),        u("u_lightColor")};
    }
    if (waterProgram_) {
        auto u = [&](const char* n) { return glGetUniformLocation(waterProgram_, n); };
        waterU_ = {u("u_viewProjection"),
                   u("u_waterCenter"),
                   u("u_waterHalfSize"),
                   u("u_waterColor"),
                   u("u_deepColor"),
                   u("u_waves"),
                   u("u_time"),
                   u("u_toLight"),
                   u("u_lightColor"),
                   u("u_ambient"),
                   LightingUniformsOf(waterProgram_)};
    }
    glGenVertexArrays(1, &emptyVao_);
    if (dynamicProgram_) {
        auto u = [&](const char* n) { return glGetUniformLocation(dynamicProgram_, n); };
        du_ = {u("u_viewProjection"), u("u_tint"), u("u_mode"), u("u_texture")};
    }
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, white, false);
    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glGenBuffers(1, &dynIbo_);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo_);
    SetupDynamicAttributes();
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    for (auto* cache : {&meshes_, &casterMeshes_}) {
        for (auto& [id, m] : *cache) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
    }
    for (auto& [path, t] : textures_) {
        if (t != white_) glDeleteTextures(1, &t);
    }
    for (auto& [atlas, t] : atlases_)
        glDeleteTextures(1, &t);
    for (auto& [image, p] : pictures_)
        glDeleteTextures(1, &p.texture);
    if (screenSampler_) glDeleteSamplers(1, &screenSampler_);
    glDeleteTextures(1, &white_);
    glDeleteVertexArrays(1, &dynVao_);
    glDeleteBuffers(1, &dynVbo_);
    glDeleteBuffers(1, &dynIbo_);
    for (const MeshProgram& m : meshPrograms_)
        if (m.id) glDeleteProgram(m.id);
    if (dynamicProgram_) glDeleteProgram(dynamicProgram_);
    for (unsigned p : {depthProgram_, skyProgram_, waterProgram_})
        if (p) glDeleteProgram(p);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    glDeleteVertexArrays(1, &emptyVao_);
}

bool GlRenderer::ShadowTarget(int size) {
    if (shadowFbo_ && shadowSize_ == size) return true;
    if (!shadowTexture_) glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Compared in the sampler, filtered: each look-up is already softened over four texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    shadowSize_ = size;
    if (!complete) {
        log::Error("the {0}x{0} shadow map cannot be drawn into; the sun casts no shadows", size);
        glDeleteFramebuffers(1, &shadowFbo_);
        shadowFbo_ = 0;
    }
    return complete;
}

void GlRenderer::DrawShadowMap(const DrawList& list) {
    shadowMapReady_ = false;
    if (!list.shadowMap.enabled || !depthProgram_) return;
    GLint screenFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFbo);
    // A map that failed once at this size is not tried every frame.
    if (!(shadowSize_ == list.shadowMap.size && !shadowFbo_) && ShadowTarget(list.shadowMap.size)) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Both faces: thin pieces and open meshes (a ramp's underside) still cast.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(depthProgram_);
        program_ = depthProgram_;
        glUniformMatrix4fv(depthU_.shadowViewProjection, 1, GL_FALSE,
                           glm::value_ptr(list.shadowMap.viewProjection));
        for (const DrawCommand& c : list.casters) {
            GpuMesh* m = CasterFor(c);
            if (!m || m->indexCount == 0) continue;
            glUniformMatrix4fv(depthU_.model, 1, GL_FALSE, glm::value_ptr(c.model));
            glBindVertexArray(m->vao);
            glDrawElements(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
            ++stats_.shadowDrawCalls;
            stats_.shadowTriangles += m->indexCount / 3;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        shadowMapReady_ = true;
        stats_.shadowMapSize = shadowSize_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
    glViewport(0, 0, list.width, list.height);
}

void GlRenderer::SetLighting(const LightingUniforms& u, const DrawList& list) {
    const DrawList::Surroundings& env = list.surroundings;
    glUniform1i(u.shadowMap, 1);
    glUniform1f(u.depthBias, list.shadowMap.depthBias);
    glUniform3fv(u.cameraPosition, 1, glm::value_ptr(list.cameraPosition));
    const bool fog = env.enabled && env.fog;
    glUniform1i(u.fogOn, fog ? 1 : 0);
    glUniform3fv(u.fogColor, 1, glm::value_ptr(env.horizonColor));
    glUniform2f(u.fog, env.fogStart,
                env.fogEnd > env.fogStart ? 1.0f / (env.fogEnd - env.fogStart) : 0.0f);
}

void GlRenderer::DrawWater(const DrawList& list) {
    const DrawList::Surroundings& env = list.surroundings;
    if (!env.enabled || !env.water || !waterProgram_) return;
    // Only from above: seen from below it would hide the sky.
    if (list.cameraPosition.y <= env.waterHeight) return;
    glUseProgram(waterProgram_);
    program_ = waterProgram_;
    SetLighting(waterU_.lighting, list);
    const float reach = env.fog ? env.fogEnd * 1.2f : 1000.0f;
    const Vector3 centre(list.cameraPosition.x, env.waterHeight, list.cameraPosition.z);
    glUniformMatrix4fv(waterU_.viewProjection, 1, GL_FALSE, glm::value_ptr(list.viewProjection));
    glUniform3fv(waterU_.center, 1, glm::value_ptr(centre));
    glUniform1f(waterU_.halfSize, reach);
    glUniform3fv(waterU_.color, 1, glm::value_ptr(env.waterColor));
    glUniform3fv(waterU_.deepColor, 1, glm::value_ptr(env.waterDeepColor));
    glUniform2f(waterU_.waves, env.waveScale, env.waveSpeed);
    glUniform1f(waterU_.time, std::fmod(list.time, 3600.0f));
    glUniform3fv(waterU_.toLight, 1, glm::value_ptr(list.toLight));
    const Vector3 light = list.hasLight ? list.lightColor : Vector3(0.0f);
    glUniform3fv(waterU_.lightColor, 1, glm::value_ptr(light));
    glUniform3fv(waterU_.ambient, 1, glm::value_ptr(list.ambient));
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glEnable(GL_CULL_FACE);
    ++stats_.drawCalls;
    stats_.triangles += 2;
}

void GlRenderer::DrawSky(const DrawList& list) {
    const DrawList::Surroundings& env = list.surroundings;
    if (!env.enabled || !skyProgram_) return;
    glUseProgram(skyProgram_);
    program_ = skyProgram_;
    const Matrix4 inverse = glm::inverse(list.viewProjection);
    glUniformMatrix4fv(skyU_.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(skyU_.cameraPosition, 1, glm::value_ptr(list.cameraPosition));
    glUniform3fv(skyU_.skyColor, 1, glm::value_ptr(env.skyColor));
    glUniform3fv(skyU_.horizonColor, 1, glm::value_ptr(env.horizonColor));
    glUniform3fv(skyU_.toLight, 1, glm::value_ptr(list.toLight));
    const Vector3 light = list.hasLight ? list.lightColor : Vector3(0.0f);
    glUniform3fv(skyU_.lightColor, 1, glm::value_ptr(light));
    // Behind everything: it only fills what the depth buffer left at the far plane.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
    stats_.triangles += 1;
}

// Fills the mesh's buffers (made on first use) and leaves its vertex array bound, for the caller
// to describe the vertices.
void GlRenderer::Upload(GpuMesh& m, const void* vertices, std::size_t vertexBytes,
                        const std::vector<std::uint32_t>& indices) {
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
}

GlRenderer::GpuMesh* GlRenderer::MeshFor(const DrawCommand& c) {
    GpuMesh& m = meshes_[c.meshId];
    m.lastUsed = frame_;
    if (m.vao && m.version == c.meshVersion) return &m;
    const Mesh& mesh = *c.mesh;
    const auto& pos = mesh.vertices();
    const auto& nor = mesh.normals();
    const auto& uv = mesh.uv();
    std::vector<Vector3> computed;
    const std::vector<Vector3>* normals = &nor;
    if (nor.size() != pos.size()) {
        // Normals from the faces, area-weighted, as the mesh itself would work them out.
        computed.assign(pos.size(), Vector3(0.0f));
        const auto& t = mesh.triangles();
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            const int a = t[i], b = t[i + 1], cc = t[i + 2];
            if (a < 0 || b < 0 || cc < 0 || static_cast<size_t>(std::max({a, b, cc})) >= pos.size())
                continue;
            const Vector3 n = glm::cross(pos[b] - pos[a], pos[cc] - pos[a]);
            computed[a] += n;
            computed[b] += n;
            computed[cc] += n;
        }
        for (Vector3& n : computed)
            n = glm::length(n) > 0.0f ? glm::normalize(n) : Vector3(0.0f, 1.0f, 0.0f);
        normals = &computed;
    }
    std::vector<MeshVertex> verts(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        const Vector3& n = (*normals)[i];
        const Vector2 t = i < uv.size() ? uv[i] : Vector2(0.0f);
        verts[i] = MeshVertex{{pos[i].x, pos[i].y, pos[i].z}, {n.x, n.y, n.z}, {t.x, t.y}};
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.triangles().size());
    for (int i : mesh.triangles()) {
        // An index outside the vertices is dropped with its triangle rather than read out of
        // bounds.
        indices.push_back(
            i >= 0 && static_cast<size_t>(i) < pos.size() ? static_cast<std::uint32_t>(i) : 0u);
    }
    Upload(m, verts.data(), verts.size() * sizeof(MeshVertex), indices);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);
    m.indexCount = static_cast<int>(indices.size());
    m.version = c.meshVersion;
    return &m;
}

GlRenderer::GpuMesh* GlRenderer::CasterFor(const DrawCommand& c) {
    GpuMesh& m = casterMeshes_[c.meshId];
    m.lastUsed = frame_;
    if (m.vao && m.version == c.meshVersion) return &m;
    const ShadowCaster shape = ShadowCaster::Of(*c.mesh);
    Upload(m, shape.points.data(), shape.points.size() * sizeof(Vector3), shape.indices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
    glBindVertexArray(0);
    m.indexCount = static_cast<int>(shape.indices.size());
    m.version = c.meshVersion;
    return &m;
}

unsigned GlRenderer::TextureFor(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    unsigned t = white_;
    const std::string normalized = AssetDatabase::Normalize(path);
    std::string error;
    if (normalized.empty()) {
        log::Error("texture \"{}\" is not a path inside the assets folder; drawn white", path);
    } else {
        const Image img = Image::Load(assetsRoot_ / normalized, pictureLimits_, error);
        if (img.empty()) {
            log::Error("texture {}; drawn white", error);
        } else {
            t = MakeTexture(img.width, img.height, img.rgba.data(), true);
        }
    }
    textures_[path] = t;  // a bad texture is reported once
    return t;
}

unsigned GlRenderer::PictureTexture(const std::shared_ptr<const Image>& picture) {
    auto it = pictures_.find(picture.get());
    // The same address may come back for a new picture once the old one is gone.
    if (it != pictures_.end() && it->second.picture.lock() == picture) return it->second.texture;
    if (it != pictures_.end()) {
        glDeleteTextures(1, &it->second.texture);
        pictures_.erase(it);
    }
    if (picture->empty()) return white_;
    const unsigned t = MakeTexture(picture->width, picture->height, picture->rgba.data(), true);
    pictures_[picture.get()] = PictureTexture_{picture, t};
    return t;
}

void GlRenderer::ReleaseGonePictures() {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.picture.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

unsigned GlRenderer::AtlasTexture(const Font::Atlas& atlas) {
    auto it = atlases_.find(&atlas);
    if (it != atlases_.end()) return it->second;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.coverage.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlases_[&atlas] = t;
    return t;
}

void GlRenderer::UseMeshProgram(const DrawList& list, const Material* material) {
    const bool lit = material ? material->lit : true;
    unsigned variant = lit ? kLit : 0u;
    if (material && !material->texture.empty()) variant |= kTextured;
    if (lit && shadowMapReady_) variant |= kShadowed;
    MeshProgram& m = meshPrograms_[variant];
    if (program_ == m.id) return;
    program_ = m.id;
    mesh_ = &m;
    glUseProgram(m.id);
    materialBound_ = false;
    if (m.frameSet == frame_) return;
    m.frameSet = frame_;
    const MeshUniforms& u = m.u;
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(list.viewProjection));
    glUniform3fv(u.toLight, 1, glm::value_ptr(list.toLight));
    const Vector3 light = list.hasLight ? list.lightColor : Vector3(0.0f);
    glUniform3fv(u.lightColor, 1, glm::value_ptr(light));
    glUniform3fv(u.ambient, 1, glm::value_ptr(list.ambient));
    glUniform3fv(u.groundAmbient, 1, glm::value_ptr(list.groundAmbient));
    glUniformMatrix4fv(u.shadowViewProjection, 1, GL_FALSE,
                       glm::value_ptr(list.shadowMap.viewProjection));
    glUniform1f(u.normalBias, list.shadowMap.normalBias);
    SetLighting(u.lighting, list);
    glUniform1i(u.texture, 0);
}

void GlRenderer::UseDynamicProgram(const DrawList&) {
    if (program_ == dynamicProgram_) return;
    program_ = dynamicProgram_;
    glUseProgram(dynamicProgram_);
    glBindVertexArray(dynVao_);
}

void GlRenderer::BindMaterial(const Material* material) {
    if (materialBound_ && material == boundMaterial_) return;
    materialBound_ = true;
    boundMaterial_ = material;
    ++stats_.materialChanges;
    const Color c = material ? material->color : Color{};
    glUniform4f(mesh_->u.color, c.r, c.g, c.b, c.a);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D,
                  material && !material->texture.empty() ? TextureFor(material->texture) : white_);
}

void GlRenderer::DrawMesh(const DrawCommand& c) {
    GpuMesh* m = MeshFor(c);
    if (!m || m->indexCount == 0) return;
    BindMaterial(c.material);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(c.model)));
    glUniformMatrix4fv(mesh_->u.model, 1, GL_FALSE, glm::value_ptr(c.model));
    glUniformMatrix3fv(mesh_->u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glBindVertexArray(m->vao);
    // A mirrored model (one negative scale, as a spring stretched past its rest) turns its
    // corners the other way round on screen; culling must follow or it shows its inside.
    const bool mirrored = glm::determinant(glm::mat3(c.model)) < 0.0f;
    if (mirrored) glFrontFace(GL_CCW);
    glDrawElements(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr);
    if (mirrored) glFrontFace(GL_CW);
    ++stats_.drawCalls;
    stats_.triangles += m->indexCount / 3;
}

void GlRenderer::DrawDynamic(const DrawCommand& c) {
    if (c.indexCount == 0) return;
    const Material* mat = c.material;
    const Color tint{1.0f, 1.0f, 1.0f, 1.0f};  // the builder has folded the material colour in
    glUniform4f(du_.tint, tint.r, tint.g, tint.b, tint.a);
    glUniform1i(du_.mode, c.shape == DrawShape::SoftDisc ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mat && !mat->texture.empty() ? TextureFor(mat->texture) : white_);
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.firstIndex) * sizeof(std::uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(c.indexCount / 3);
}

void GlRenderer::Draw(const DrawList& list, const std::vector<Overlay::Label>& labels, Font* font,
                      const ScreenBatch* screen) {
    ++frame_;
    stats_ = {};
    program_ = 0;
    materialBound_ = false;
    glViewport(0, 0, list.width, list.height);
    glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ok()) return;

    if (list.hasCamera) {
        DrawShadowMap(list);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMapReady_ ? shadowTexture_ : 0);
        glActiveTexture(GL_TEXTURE0);
        // Frame-wide values, set once per program (the mesh variants' on first use).
        glUseProgram(dynamicProgram_);
        glUniformMatrix4fv(du_.viewProjection, 1, GL_FALSE, glm::value_ptr(list.viewProjection));
        glUniform1i(du_.texture, 0);
        glUseProgram(0);

        // Faces whose corners run clockwise on screen face the camera, in this left-handed world.
        glFrontFace(GL_CW);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        for (const DrawCommand& c : list.opaque) {
            UseMeshProgram(list, c.material);
            DrawMesh(c);
        }
        // After the opaque things, so that only what they leave uncovered is shaded.
        DrawWater(list);
        DrawSky(list);
        program_ = 0;

        if (!list.vertices.empty()) {
            glBindVertexArray(dynVao_);
            glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(list.vertices.size() * sizeof(DynamicVertex)),
                         list.vertices.data(), GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                         list.indices.data(), GL_STREAM_DRAW);
        }
        glEnable(GL_BLEND);
        // Colour blends; the frame's alpha stays opaque, so a captured picture has no holes.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        glDisable(GL_CULL_FACE);
        for (const DrawCommand& c : list.shadows) {
            UseDynamicProgram(list);
            DrawDynamic(c);
        }
        for (const DrawCommand& c : list.transparent) {
            if (c.shape == DrawShape::Mesh) {
                glDisable(GL_POLYGON_OFFSET_FILL);
                glEnable(GL_CULL_FACE);
                UseMeshProgram(list, c.material);
                DrawMesh(c);
            } else {
                glEnable(GL_POLYGON_OFFSET_FILL);
                glDisable(GL_CULL_FACE);
                UseDynamicProgram(list);
                DrawDynamic(c);
            }
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    if (screen && !screen->indices.empty()) DrawScreen(*screen);
    if (font && !labels.empty()) DrawLabels(list, labels, *font);
    glBindVertexArray(0);
    glUseProgram(0);
    program_ = 0;
    if (frame_ % 120 == 0) Sweep();
}

void GlRenderer::DrawScreen(const ScreenBatch& batch) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(dynamicProgram_);
    program_ = dynamicProgram_;
    // Pixels from the lower-left corner, y up.
    const Matrix4 ortho =
        glm::ortho(0.0f, static_cast<float>(batch.width), 0.0f, static_cast<float>(batch.height));
    glUniformMatrix4fv(du_.viewProjection, 1, GL_FALSE, glm::value_ptr(ortho));
    glUniform4f(du_.tint, 1.0f, 1.0f, 1.0f, 1.0f);
    glUniform1i(du_.texture, 0);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(DynamicVertex)),
                 batch.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batch.indices.size() * sizeof(std::uint32_t)),
                 batch.indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    if (!screenSampler_) {
        // Pictures on screen stop at their edges: no wrapping in of the opposite border.
        glGenSamplers(1, &screenSampler_);
        glSamplerParameteri(screenSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(screenSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(screenSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(screenSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    ReleaseGonePictures();
    for (const ScreenBatch::Run& r : batch.runs) {
        if (!r.count) continue;
        if (r.atlas) {
            glUniform1i(du_.mode, 2);
            glBindSampler(0, 0);  // the atlas has no mipmaps; its own settings clamp already
            glBindTexture(GL_TEXTURE_2D, AtlasTexture(*r.atlas));
        } else {
            glUniform1i(du_.mode, 0);
            glBindSampler(0, screenSampler_);
            glBindTexture(GL_TEXTURE_2D, r.picture           ? PictureTexture(r.picture)
                                         : r.texture.empty() ? white_
                                                             : TextureFor(r.texture));
        }
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(r.first) * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(r.count / 3);
    }
    glBindSampler(0, 0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::DrawLabels(const DrawList& list, const std::vector<Overlay::Label>& labels,
                            Font& font) {
    std::vector<DynamicVertex> verts;
    std::vector<std::uint32_t> indices;
    std::vector<Font::Quad> quads;
    struct Run {
        const Font::Atlas* atlas;
        std::uint32_t first, count;
    };
    std::vector<Run> runs;
    for (const Overlay::Label& label : labels) {
        const Font::Atlas* atlas = font.AtlasFor(label.style.fontSize);
        if (!atlas) continue;
        quads.clear();
        const float width = font.Layout(*atlas, label.text, 0.0f, 0.0f, nullptr);
        const float lineHeight = atlas->ascent + atlas->descent;
        float x = label.rect.x, y = label.rect.y;
        switch (label.style.alignment) {
            case TextAnchor::UpperCenter:
            case TextAnchor::MiddleCenter:
                x += (label.rect.width - width) * 0.5f;
                break;
            case TextAnchor::UpperRight:
            case TextAnchor::MiddleRight:
                x += label.rect.width - width;
                break;
            default:
                break;
        }
        if (label.style.alignment == TextAnchor::MiddleLeft ||
            label.style.alignment == TextAnchor::MiddleCenter ||
            label.style.alignment == TextAnchor::MiddleRight) {
            y += (label.rect.height - lineHeight) * 0.5f;
        }
        font.Layout(*atlas, label.text, x, y + atlas->ascent, &quads);
        const Color& c = label.style.textColor;
        const Vector4 color(c.r, c.g, c.b, c.a);
        const auto first = static_cast<std::uint32_t>(indices.size());
        for (const Font::Quad& q : quads) {
            const auto base = static_cast<std::uint32_t>(verts.size());
            verts.push_back({{q.x0, q.y0, 0.0f}, color, {q.s0, q.t0}});
            verts.push_back({{q.x1, q.y0, 0.0f}, color, {q.s1, q.t0}});
            verts.push_back({{q.x1, q.y1, 0.0f}, color, {q.s1, q.t1}});
            verts.push_back({{q.x0, q.y1, 0.0f}, color, {q.s0, q.t1}});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        runs.push_back({atlas, first, static_cast<std::uint32_t>(indices.size()) - first});
    }
    if (verts.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(dynamicProgram_);
    program_ = dynamicProgram_;
    // Pixels from the top-left corner.
    const Matrix4 ortho =
        glm::ortho(0.0f, static_cast<float>(list.width), static_cast<float>(list.height), 0.0f);
    glUniformMatrix4fv(du_.viewProjection, 1, GL_FALSE, glm::value_ptr(ortho));
    glUniform4f(du_.tint, 1.0f, 1.0f, 1.0f, 1.0f);
    glUniform1i(du_.mode, 2);
    glUniform1i(du_.texture, 0);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(DynamicVertex)),
                 verts.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const Run& r : runs) {
        if (!r.count) continue;
        glBindTexture(GL_TEXTURE_2D, AtlasTexture(*r.atlas));
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(r.first) * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
    }
    glEnable(GL_DEPTH_TEST);
}

Image GlRenderer::ReadPixels(int width, int height) const {
    Image img;
    if (width <= 0 || height <= 0) return img;
    std::vector<std::uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.width = width;
    img.height = height;
    img.rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(&img.rgba[static_cast<size_t>(y) * row],
                    &raw[static_cast<size_t>(height - 1 - y) * row], row);
    }
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 255;
    return img;
}

void GlRenderer::Sweep() {
    for (auto* cache : {&meshes_, &casterMeshes_}) {
        for (auto it = cache->begin(); it != cache->end();) {
            if (frame_ - it->second.lastUsed > 120) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = cache->erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace engine
