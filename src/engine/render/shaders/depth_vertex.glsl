#version 300 es
// Only depth: what the sun sees first.
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_shadowViewProjection;
void main() {
    gl_Position = u_shadowViewProjection * u_model * vec4(a_position, 1.0);
}
