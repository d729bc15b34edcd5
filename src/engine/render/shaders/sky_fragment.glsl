#version 300 es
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
