#version 300 es
// Modes: 0 textured, 1 soft round disc, 2 text (coverage in the red channel).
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
