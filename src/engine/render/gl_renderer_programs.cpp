/*
 * Compiles and links the shader programs, looks up their uniforms, and switches between them while
 * drawing. BuildPrograms makes one mesh program per useful set of switches, stored at the index
 * those switches form, and UseMeshProgram forms the same index from a command to find it. Uniform
 * values stay with their program, so camera and light are given to a variant once per frame and
 * only the material has to be set again after a switch. Failed programs have id 0, which the
 * passes test for.
 */
#include "engine/render/gl_renderer.hpp"

#include <glm/gtc/type_ptr.hpp>
#include "gl_api.hpp"

#include "engine/core/log.hpp"
#include "engine/render/material.hpp"
#include "engine/render/shaders.hpp"

namespace engine {

namespace {

// Returns 0 after logging when the source does not compile, and nothing is left to free then.
// Otherwise the caller owns the shader.
unsigned Compile(GLenum kind, const char* source, const char* name) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed, and filled to one byte less than its size, so the text is terminated even if the
        // driver writes nothing.
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof(info) - 1, nullptr, info);
        log::Error("shader {} does not compile: {}", name, info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned Link(const char* vs, const char* fs, const char* name) {
    // Both stages are compiled before either result is tested, so errors in both are logged in one
    // run.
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
    // Once attached, a shader is only marked for deletion and goes away with its program, so
    // deleting here leaves nothing to track.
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

}  // namespace

GlRenderer::LightingUniforms GlRenderer::LightingUniformsOf(unsigned program) {
    // A uniform that a variant does not use has location -1, and GL ignores values set there. One
    // struct and one setter therefore serve all variants. The values are matched to the fields by
    // position, so this order must follow the struct's.
    auto u = [&](const char* n) { return glGetUniformLocation(program, n); };
    return {u("u_shadowMap"), u("u_depthBias"), u("u_cameraPosition"),
            u("u_fogOn"),     u("u_fogColor"),  u("u_fog")};
}

void GlRenderer::BuildPrograms() {
    // The index is the sum of the switches: 7 is textured, lit and shadowed. Shadowed without lit
    // (4, 5, 12 and 13) is skipped and keeps id 0; UseMeshProgram adds kShadowed only to lit
    // materials, so it never picks those.
    for (unsigned v = 0; v < kMeshVariants; ++v) {
        if ((v & kShadowed) && !(v & kLit)) continue;
        // The version line has to come first in a shader, so the switches are put between it and
        // the source.
        std::string head = "#version 300 es\n";
        if (v & kTextured) head += "#define TEXTURED\n";
        if (v & kLit) head += "#define LIT\n";
        if (v & kShadowed) head += "#define SHADOWED\n";
        if (v & kUnfogged) head += "#define UNFOGGED\n";
        const std::string vs = head + shaders::kMeshVertex, fs = head + shaders::kMeshFragment;
        MeshProgram& m = meshPrograms_[v];
        m.id = Link(vs.c_str(), fs.c_str(), "mesh");
        if (!m.id) {
            // One failed variant makes ok() false, but the loop goes on so that the others' errors
            // are logged too.
            meshOk_ = false;
            continue;
        }
        auto u = [&](const char* n) { return glGetUniformLocation(m.id, n); };
        m.u = {u("u_viewProjection"), u("u_color"),
               u("u_toLight"),        u("u_lightColor"),
               u("u_ambient"),        u("u_texture"),
               u("u_groundAmbient"),  u("u_shadowViewProjection"),
               u("u_normalBias"),     LightingUniformsOf(m.id)};
    }
    dynamicProgram_ = Link(shaders::kDynamicVertex, shaders::kDynamicFragment, "dynamic");
    // Without these the world is still drawn, only plainer: no sun shadows, sea or sky.
    depthProgram_ = Link(shaders::kDepthVertex, shaders::kDepthFragment, "shadow depth");
    skyProgram_ = Link(shaders::kSkyVertex, shaders::kSkyFragment, "sky");
    waterProgram_ = Link(shaders::kWaterVertex, shaders::kWaterFragment, "water");
    if (depthProgram_) {
        depthU_ = {glGetUniformLocation(depthProgram_, "u_shadowViewProjection")};
    }
    if (skyProgram_) {
        auto u = [&](const char* n) { return glGetUniformLocation(skyProgram_, n); };
        skyU_ = {u("u_inverseViewProjection"), u("u_cameraPosition"), u("u_skyColor"),
                 u("u_horizonColor"),          u("u_toLight"),        u("u_lightColor")};
    }
    if (waterProgram_) {
        auto u = [&](const char* n) { return glGetUniformLocation(waterProgram_, n); };
        // Filled by position: a field added to waterU_ must be added here at the same place.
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
    if (dynamicProgram_) {
        auto u = [&](const char* n) { return glGetUniformLocation(dynamicProgram_, n); };
        du_ = {u("u_viewProjection"), u("u_tint"), u("u_mode"), u("u_texture")};
    }
}

// Picks the variant from the command: a lit, textured, shadowed mesh is 2 + 1 + 4 = 7, and 15 when
// it is not fogged. No material means lit and untextured. Shadows also need this frame's shadow
// map to be ready.
void GlRenderer::UseMeshProgram(const DrawList& list, const DrawCommand& c) {
    const Material* material = c.material;
    const bool lit = material ? material->lit : true;
    unsigned variant = lit ? kLit : 0u;
    if (material && !material->texture.empty()) variant |= kTextured;
    if (lit && shadowMapReady_ && c.shadowed) variant |= kShadowed;
    if (!c.fogged) variant |= kUnfogged;
    MeshProgram& m = meshPrograms_[variant];
    if (program_ == m.id) return;
    program_ = m.id;
    mesh_ = &m;
    glUseProgram(m.id);
    // The colour uniform belongs to the program, so the material must be bound again even if it is
    // the same one. This has to stand before the frame test, which returns early.
    materialBound_ = false;
    // frameSet starts at -1 and frame_ at 0, so a new program is always given its values on first
    // use.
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

// The vertex array is bound only on a switch. While program_ is the dynamic program, dynVao_ must
// therefore stay bound.
void GlRenderer::UseDynamicProgram(const DrawList&) {
    if (program_ == dynamicProgram_) return;
    program_ = dynamicProgram_;
    glUseProgram(dynamicProgram_);
    glBindVertexArray(dynVao_);
}

// Writes to the current program, so `u` must hold that program's locations. Mesh variants and the
// sea both come through here.
void GlRenderer::SetLighting(const LightingUniforms& u, const DrawList& list) {
    const DrawList::Surroundings& env = list.surroundings;
    // The shadow map is read from texture unit 1, leaving unit 0 to the material.
    glUniform1i(u.shadowMap, 1);
    glUniform1f(u.depthBias, list.shadowMap.depthBias);
    glUniform3fv(u.cameraPosition, 1, glm::value_ptr(list.cameraPosition));
    const bool fog = env.enabled && env.fog;
    glUniform1i(u.fogOn, fog ? 1 : 0);
    glUniform3fv(u.fogColor, 1, glm::value_ptr(env.horizonColor));
    // Sends the start and one over the length: fog from 50 to 250 gives 50 and 1 / 200 = 0.005. An
    // end at or before the start gives 0 instead of a division by zero or a negative slope.
    glUniform2f(u.fog, env.fogStart,
                env.fogEnd > env.fogStart ? 1.0f / (env.fogEnd - env.fogStart) : 0.0f);
}

}  // namespace engine
