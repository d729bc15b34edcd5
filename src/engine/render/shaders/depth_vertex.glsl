#version 300 es
// Only depth: what the sun sees first.
layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 a_model;  // per instance, as in the mesh shader
uniform mat4 u_shadowViewProjection;
void main() {
    gl_Position = u_shadowViewProjection * a_model * vec4(a_position, 1.0);
}
