// The mesh shader's colour, in the same variants as its vertex part.
precision highp float;
in vec3 v_world;
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_texture;
#endif
#ifdef LIT
in vec3 v_normal;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_groundAmbient;
#endif
#ifdef SHADOWED
in vec3 v_shadow;
#endif
uniform vec4 u_color;
out vec4 o_color;
#include "lighting.glsl"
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
