#version 300 es
precision highp float;
in vec3 v_world;
uniform vec3 u_waterColor;
uniform vec3 u_deepColor;
uniform vec2 u_waves;
uniform float u_time;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
out vec4 o_color;
#include "lighting.glsl"
void main() {
    vec2 p = v_world.xz / u_waves.x;
    float t = u_time * u_waves.y / u_waves.x;
    float w = sin(p.x * 1.3 + t) * sin(p.y * 0.9 - t * 0.8) + 0.5 * sin((p.x + p.y) * 2.1 + t * 1.7);
    // Mostly the sea's own colour, with soft brighter bands where the crests run.
    vec3 c = mix(u_deepColor, u_waterColor, clamp(w * 0.18 + 0.6, 0.0, 1.0));
    c *= u_ambient + u_lightColor * max(u_toLight.y, 0.0);
    o_color = vec4(Fogged(c, v_world), 1.0);
}
