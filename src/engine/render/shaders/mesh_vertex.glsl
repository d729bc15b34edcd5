// The mesh shader comes in variants: a software rasteriser runs both sides of every branch for
// every pixel, so a plain material must not pay for a texture look-up and a surface that takes no
// sun for a shadow look-up. The renderer puts the version line and the variant's switches
// (TEXTURED, LIT, SHADOWED) in front of this.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
// Per instance: every copy of one mesh in one material is one draw.
layout(location = 3) in mat4 a_model;
uniform mat4 u_viewProjection;
out vec3 v_world;
#ifdef TEXTURED
out vec2 v_uv;
#endif
#ifdef LIT
layout(location = 7) in mat3 a_normalMatrix;
out vec3 v_normal;
#endif
#ifdef SHADOWED
uniform mat4 u_shadowViewProjection;
uniform float u_normalBias;
out vec3 v_shadow;
#endif
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_world = world.xyz;
#ifdef TEXTURED
    v_uv = a_uv;
#endif
#ifdef LIT
    v_normal = a_normalMatrix * a_normal;
#endif
#ifdef SHADOWED
    // Looked up a little off the surface, so that a face never shadows itself.
    vec3 n = length(v_normal) > 0.0 ? normalize(v_normal) : vec3(0.0);
    v_shadow = (u_shadowViewProjection * vec4(world.xyz + n * u_normalBias, 1.0)).xyz * 0.5 + 0.5;
#endif
    gl_Position = u_viewProjection * world;
}
