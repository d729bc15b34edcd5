/*
 * Renders the frame's shadow casters into a square depth texture, using the view-projection matrix
 * carried by the draw list. The frame's entry point first gets a depth-only framebuffer of the
 * wanted size, then walks the casters in runs and draws each run instanced from a cached
 * position-only mesh. The texture, framebuffer and size persist between frames, and a ready flag
 * records whether this frame's map was really drawn.
 */
#include "engine/render/gl_renderer.hpp"

#include <glm/gtc/type_ptr.hpp>
#include "gl_api.hpp"

#include "engine/core/log.hpp"
#include "engine/render/shadow_caster.hpp"

namespace engine {

// A non-zero framebuffer means the last attempt was complete at shadowSize_, so a repeat call at
// that size makes no GL calls. A new size gives the same texture name fresh storage.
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
    // Sampling returns the result of a comparison, not a depth: with 0.42 stored, a reference of
    // 0.40 passes and gives 1, while 0.45 gives 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, so colour output and reads are switched off for this
    // framebuffer.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Recorded on failure too: this size together with a zero framebuffer is how DrawShadowMap
    // recognises a size that already failed.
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
        // glClear obeys the depth mask, so with writes left off the old depths would survive.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Both faces: thin pieces and open meshes (a ramp's underside) still cast.
        glDisable(GL_CULL_FACE);
        // Pushes stored depths slightly away from the light, more on steep slopes, so surfaces do
        // not shadow themselves.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(depthProgram_);
        program_ = depthProgram_;
        glUniformMatrix4fv(depthU_.shadowViewProjection, 1, GL_FALSE,
                           glm::value_ptr(list.shadowMap.viewProjection));
        // The casters come first in the instance buffer, grouped by mesh.
        for (std::size_t i = 0; i < list.casters.size();) {
            const std::size_t n = InstanceRun(list.casters, i, false);
            GpuMesh* m = CasterFor(list.casters[i]);
            if (m && m->indexCount > 0) {
                glBindVertexArray(m->vao);
                // The index into the caster list is also the run's first instance in the buffer.
                BindInstances(i, false);
                glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(n));
                ++stats_.drawCalls;
                ++stats_.shadowDrawCalls;
                // For example, 36 indices drawn 5 times count as 12 * 5 = 60 triangles.
                stats_.shadowTriangles += m->indexCount / 3 * static_cast<int>(n);
            }
            i += n;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        shadowMapReady_ = true;
        stats_.shadowMapSize = shadowSize_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
    glViewport(0, 0, list.width, list.height);
}

// Rebuilds the cached mesh only when it has no vertex array or its version differs from the
// command's. The use stamp is set before that test, so cache hits refresh it too.
GlRenderer::GpuMesh* GlRenderer::CasterFor(const DrawCommand& c) {
    GpuMesh& m = casterMeshes_[c.meshId];
    m.lastUsed = frame_;
    if (m.vao && m.version == c.meshVersion) return &m;
    const ShadowCaster shape = ShadowCaster::Of(*c.mesh);
    Upload(m, shape.points.data(), shape.points.size() * sizeof(Vector3), shape.indices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
    EnableInstanceAttributes(false);
    glBindVertexArray(0);
    m.indexCount = static_cast<int>(shape.indices.size());
    m.version = c.meshVersion;
    return &m;
}

}  // namespace engine
